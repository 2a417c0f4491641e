/*
 * Tests for the job group tree and for deletes that cascade through it. GetFullPath builds a path
 * from the top group down, with one load per level, and ends at the first group met twice. A save
 * refuses to place a group inside itself or its descendants, also when two concurrent transactions
 * would together close a loop; that check happens at commit. Names must be unique among siblings,
 * including at the top level. Deleting groups and jobs removes everything below them, and deleting
 * a rule's pending occurrences removes only those with status 0.
 */
#include "SchedulerRowsFixture.h"
#include "data/db/ExpandedScheduledItem.h"
#include "data/db/JobInstance.h"

#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <thread>

using namespace Scheduler::Db;

namespace {

TEST_F(SchedulerRows, FullPathRunsFromTheTopAndStopsOnALoop) {
    const std::u16string reports = StoredGroup(u"Reports");
    const std::u16string daily = StoredGroup(u"Daily", reports);
    EXPECT_EQ(JobGroup::GetFullPath(reports, db), u"/Reports");
    db.TakeRequests();
    EXPECT_EQ(JobGroup::GetFullPath(daily, db), u"/Reports/Daily");
    EXPECT_EQ(db.TakeRequests().size(), 2u); // one load per level
    // An empty id names no group, so the lookup throws code 201.
    ExpectSchedulerError([&] { JobGroup::GetFullPath(u"", db); }, 201, u"JobGroup not found.");

    // Reports under Daily, a loop older data may hold: the path ends at the first group met twice.
    db.Execute(u"UPDATE JobGroups SET ParentJobGroupID = '" + daily + u"' WHERE JobGroupID = '" + reports +
               u"'");
    // From Daily the walk goes Daily, Reports, then Daily again and stops, giving /Reports/Daily;
    // from Reports it stops at Reports, giving /Daily/Reports.
    EXPECT_EQ(JobGroup::GetFullPath(daily, db), u"/Reports/Daily");
    EXPECT_EQ(JobGroup::GetFullPath(reports, db), u"/Daily/Reports");
    JobGroup top(reports, db);
    top.SetField(u"ParentJobGroupID", u"");
    top.Save(db); // moving a group of a loop to the top mends it
    EXPECT_EQ(JobGroup::GetFullPath(daily, db), u"/Reports/Daily");
}

// Where each group's parent chain leads, as stored; "loop" when it comes back to a group met before.
std::u16string ChainOf(const std::u16string& id, DataManager::Database& database) {
    std::u16string chain;
    std::set<std::u16string> seen;
    for (std::u16string current = id; !current.empty();
         current = JobGroup(current, database).GetParentJobGroupID()) {
        if (!seen.insert(current).second) {
            return u"loop";
        }
        // Loads the group a second time to read its name; the loop header loaded it once for the
        // parent id.
        chain += u"/" + JobGroup(current, database).GetJobGroupName();
    }
    return chain;
}

TEST_F(SchedulerRows, AGroupIsNeverPlacedInsideItselfOrItsOwnGroups) {
    const std::u16string reports = StoredGroup(u"Reports");
    const std::u16string daily = StoredGroup(u"Daily", reports);
    const std::u16string nightly = StoredGroup(u"Nightly", daily);
    // Reports itself, its child and its grandchild are all refused; each round reloads the group,
    // so a refused save leaves nothing pending.
    for (const std::u16string& parent : {reports, daily, nightly}) {
        JobGroup group(reports, db);
        group.SetField(u"ParentJobGroupID", parent);
        ExpectSchedulerError([&] { group.Save(db); }, 201,
                             u"A Job Group cannot be placed inside itself or one of its own Groups.");
    }
    // The refused saves changed nothing stored.
    EXPECT_EQ(ChainOf(nightly, db), u"/Nightly/Daily/Reports");
    JobGroup group(nightly, db);
    group.SetField(u"ParentJobGroupID", reports); // a move that closes no loop
    group.Save(db);
    EXPECT_EQ(ChainOf(nightly, db), u"/Nightly/Reports");
}

// Each transaction alone moves one group under the other, which is harmless; both together would
// form a loop.
TEST_F(SchedulerRows, TwoMovesAtTheSameTimeCannotStoreALoop) {
    const std::u16string daily = StoredGroup(u"Daily");
    const std::u16string weekly = StoredGroup(u"Weekly");
    // Each writer checks the groups as they are before either stores: both moves look fine.
    std::unique_ptr<DataManager::Transaction> first(db.BeginTransaction());
    std::unique_ptr<DataManager::Transaction> second(other->BeginTransaction());
    first->Begin();
    second->Begin();
    JobGroup dailyMove(daily, db);
    dailyMove.SetField(u"ParentJobGroupID", weekly);
    dailyMove.Save(db);
    JobGroup weeklyMove(weekly, *other);
    weeklyMove.SetField(u"ParentJobGroupID", daily);
    weeklyMove.Save(*other);
    // The first commit stores Daily under Weekly, so the second transaction's move would now close
    // the loop.
    first->Commit();
    // Would close the loop: stores nothing, and says so.
    ExpectSchedulerError([&] { second->Commit(); }, 201, JobGroup::kLoopMessage);

    // Only Daily's move is stored; Weekly stays at the top.
    EXPECT_EQ(ChainOf(daily, db), u"/Daily/Weekly");
    EXPECT_EQ(ChainOf(weekly, db), u"/Weekly");
    // The refused transaction left nothing open in the service: the next save from that
    // connection stores.
    second->Rollback();
    second.reset();
    weeklyMove.SetField(u"ParentJobGroupID", u"");
    weeklyMove.SetField(u"JobGroupDescription", u"still at the top");
    weeklyMove.Save(*other);
    EXPECT_EQ(JobGroup(weekly, db).GetJobGroupDescription(), u"still at the top");
}

// Two writers move two groups into each other at the same time, round after round, each through a
// connection of its own as two programs would: at most one move is stored, a move that is not
// stored fails with the loop refusal, and a save that reports success has stored its move.
TEST_F(SchedulerRows, ConcurrentMovesThatWouldCloseALoopAreRefusedAloud) {
    const std::u16string daily = StoredGroup(u"Daily");
    const std::u16string weekly = StoredGroup(u"Weekly");
    // Two extra connections on the main channel, one for each writer thread.
    std::unique_ptr<DataManager::SharedMemSqliteConnection> writers[2] = {NewConnection(MainChannel()),
                                                                          NewConnection(MainChannel())};
    const std::u16string moved[2] = {daily, weekly};
    const std::u16string below[2] = {weekly, daily};
    constexpr int kRounds = 40;
    int refusals = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Every round starts with both groups at the top, saved through the shared connection.
        for (const std::u16string& id : moved) {
            JobGroup group(id, db);
            group.SetField(u"ParentJobGroupID", u"");
            group.Save(db);
        }
        std::atomic<int> ready{0};
        bool stored[2] = {false, false};
        std::optional<Scheduler::Exception> failures[2];
        std::vector<std::thread> threads;
        for (int writer = 0; writer < 2; ++writer) {
            threads.emplace_back([&, writer] {
                JobGroup group(moved[writer], *writers[writer]);
                group.SetField(u"ParentJobGroupID", below[writer]);
                // A spin barrier, so that neither save starts until both threads have prepared
                // their move.
                ++ready;
                while (ready < 2) {
                    std::this_thread::yield();
                }
                try {
                    group.Save(*writers[writer]);
                    // Set only when Save returns, so a success that stored nothing shows up in the
                    // check below.
                    stored[writer] = true;
                } catch (const Scheduler::Exception& failure) {
                    failures[writer] = failure;
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        for (int writer = 0; writer < 2; ++writer) {
            const std::u16string parent = JobGroup(moved[writer], db).GetParentJobGroupID();
            if (stored[writer]) {
                EXPECT_EQ(parent, below[writer]) << "round " << round << ": a save reported success but "
                                                 << "stored nothing";
            } else {
                ASSERT_TRUE(failures[writer]);
                EXPECT_EQ(failures[writer]->code, 201);
                EXPECT_EQ(failures[writer]->message, JobGroup::kLoopMessage);
                // A refused move must leave the group at the top.
                EXPECT_EQ(parent, u"");
                ++refusals;
            }
        }
        EXPECT_FALSE(stored[0] && stored[1]) << "round " << round;
        EXPECT_NE(ChainOf(daily, db), u"loop");
    }
    EXPECT_EQ(refusals, kRounds); // one of the two in every round
}

TEST_F(SchedulerRows, NamesAreUniqueAmongSiblingsAtTheTopToo) {
    const std::u16string reports = StoredGroup(u"Reports");
    // A second top-level group with the same name is refused.
    EXPECT_THROW(StoredGroup(u"Reports"), Scheduler::Exception);
    StoredGroup(u"Reports", reports); // the same name one level down is another group
    EXPECT_THROW(StoredGroup(u"Reports", reports), Scheduler::Exception);
    // Only the top Reports and the Reports under it were stored.
    EXPECT_EQ(Count(u"JobGroups"), 2u);

    StoredJob(u"Backup");
    EXPECT_THROW(StoredJob(u"Backup"), Scheduler::Exception);
    StoredJob(u"Backup", reports);
    EXPECT_THROW(StoredJob(u"Backup", reports), Scheduler::Exception);
    // The same sibling rule holds for jobs, at the top and inside a group.
    EXPECT_EQ(Count(u"Jobs"), 2u);
}

TEST_F(SchedulerRows, DeletingGroupsTakesEverythingBelowThem) {
    const std::u16string top = StoredGroup(u"Top");
    const std::u16string sub = StoredGroup(u"Sub", top);
    const std::u16string kept = StoredGroup(u"Kept");
    const std::u16string deepJob = StoredJob(u"deep", sub);
    const std::u16string keptJob = StoredJob(u"kept", kept);
    const std::u16string deepRule = StoredRule(deepJob);
    const std::u16string keptRule = StoredRule(keptJob);
    const std::u16string run = StoredRun(deepJob, 2);
    StoredOccurrence(deepRule, 0, 4102444800);
    StoredOccurrence(deepRule, 2, 4102444860, run);
    StoredOccurrence(keptRule, 0, 4102444800);
    db.TakeRequests();

    std::unique_ptr<DataManager::Transaction> transaction(db.BeginTransaction());
    transaction->Begin();
    // Empty id lists are no-ops and register no changed tables.
    JobGroup::DeleteMany({}, db);
    Job::DeleteMany({}, db);
    EXPECT_TRUE(transaction->GetChangedTables().empty()); // an empty list registers nothing
    JobGroup::DeleteMany({top}, db);
    Job::DeleteMany({keptJob, deepJob}, db);
    transaction->Commit();
    std::vector<Request> requests = db.TakeRequests();
    ASSERT_EQ(requests.size(), 6u); // the batch and five counters
    // One batch holds both deletes, in call order, with the ids written as IN lists.
    EXPECT_EQ(requests[0],
              Batch({u"DELETE FROM JobGroups WHERE JobGroupID IN ('" + top + u"')",
                     u"DELETE FROM Jobs WHERE JobID IN ('" + keptJob + u"','" + deepJob + u"')"}));
    EXPECT_EQ(requests[2], VersionRaise(u"JobGroups"));

    // Deleting Top also removed Sub, so only Kept remains.
    EXPECT_EQ(other->Execute(u"SELECT JobGroupID FROM JobGroups"),
              (DataManager::ResultSet{{{u"JobGroupID", kept}}}));
    // Both jobs were deleted, and their rules, occurrences and runs went with them.
    for (const char16_t* table : {u"Jobs", u"ScheduledItems", u"ExpandedScheduledItems", u"JobInstances"}) {
        EXPECT_EQ(Count(table), 0u) << WideToUtf8(table);
    }
}

TEST_F(SchedulerRows, PendingOccurrencesOfARuleGoWhileTheOthersStay) {
    const std::u16string jobId = StoredJob(u"job");
    const std::u16string rule = StoredRule(jobId);
    const std::u16string otherRule = StoredRule(jobId);
    const std::u16string run = StoredRun(jobId, 3);
    const std::u16string pending = StoredOccurrence(rule, 0, 4102444800);
    StoredOccurrence(rule, 1, 4102444801);
    StoredOccurrence(rule, 7, 4102444802);
    StoredOccurrence(rule, 10, 4102444803, run);
    StoredOccurrence(otherRule, 0, 4102444800);
    db.TakeRequests();

    std::unique_ptr<DataManager::Transaction> transaction(db.BeginTransaction());
    transaction->Begin();
    // Inside the transaction only the SELECT of the rule's status-0 occurrences is sent; the
    // delete waits for the commit.
    ExpandedScheduledItem::DeletePendingOccurrences(rule, db);
    EXPECT_EQ(db.TakeRequests(), std::vector<Request>{{u"SELECT * FROM ExpandedScheduledItems WHERE "
                                                       u"ScheduledItemID = '" +
                                                       rule + u"' AND Status = 0"}});
    transaction->Commit();
    // The commit deletes only the pending occurrence, by its own id.
    EXPECT_EQ(
        db.TakeRequests().front(),
        Batch({u"DELETE FROM ExpandedScheduledItems WHERE ExpandedScheduledItemID = '" + pending + u"'"}));
    EXPECT_EQ(other->Execute(u"SELECT Status FROM ExpandedScheduledItems WHERE ScheduledItemID='" + rule +
                             u"' ORDER BY Status"),
              (DataManager::ResultSet{{{u"Status", u"1"}}, {{u"Status", u"7"}}, {{u"Status", u"10"}}}));
    // The three non-pending occurrences of the rule remain, plus the other rule's pending one.
    EXPECT_EQ(Count(u"ExpandedScheduledItems"), 4u);

    // Nothing pending: the query alone.
    ExpandedScheduledItem::DeletePendingOccurrences(rule, db);
    // With nothing pending, the SELECT is the only request and no batch is sent.
    EXPECT_EQ(db.TakeRequests().size(), 1u);
}

} // namespace
