#include "SchedulerRowsFixture.h"
#include "data/db/ExpandedScheduledItem.h"
#include "data/db/JobInstance.h"

#include <gtest/gtest.h>

using namespace Scheduler::Db;

namespace {

TEST_F(SchedulerRows, FullPathRunsFromTheTopAndStopsOnALoop) {
    const std::u16string reports = StoredGroup(u"Reports");
    const std::u16string daily = StoredGroup(u"Daily", reports);
    EXPECT_EQ(JobGroup::GetFullPath(reports, db), u"/Reports");
    db.TakeRequests();
    EXPECT_EQ(JobGroup::GetFullPath(daily, db), u"/Reports/Daily");
    EXPECT_EQ(db.TakeRequests().size(), 2u); // one load per level
    ExpectSchedulerError([&] { JobGroup::GetFullPath(u"", db); }, 201, u"JobGroup not found.");

    // Reports under Daily closes a loop: the path ends at the first group met twice.
    JobGroup top(reports, db);
    top.SetField(u"ParentJobGroupID", daily);
    top.Save(db);
    EXPECT_EQ(JobGroup::GetFullPath(daily, db), u"/Reports/Daily");
    EXPECT_EQ(JobGroup::GetFullPath(reports, db), u"/Daily/Reports");
    top.SetField(u"ParentJobGroupID", reports);
    top.Save(db);
    EXPECT_EQ(JobGroup::GetFullPath(reports, db), u"/Reports");
}

TEST_F(SchedulerRows, NamesAreUniqueAmongSiblingsAtTheTopToo) {
    const std::u16string reports = StoredGroup(u"Reports");
    EXPECT_THROW(StoredGroup(u"Reports"), Scheduler::Exception);
    StoredGroup(u"Reports", reports); // the same name one level down is another group
    EXPECT_THROW(StoredGroup(u"Reports", reports), Scheduler::Exception);
    EXPECT_EQ(Count(u"JobGroups"), 2u);

    StoredJob(u"Backup");
    EXPECT_THROW(StoredJob(u"Backup"), Scheduler::Exception);
    StoredJob(u"Backup", reports);
    EXPECT_THROW(StoredJob(u"Backup", reports), Scheduler::Exception);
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
    JobGroup::DeleteMany({}, db);
    Job::DeleteMany({}, db);
    EXPECT_TRUE(transaction->GetChangedTables().empty()); // an empty list registers nothing
    JobGroup::DeleteMany({top}, db);
    Job::DeleteMany({keptJob, deepJob}, db);
    transaction->Commit();
    std::vector<Request> requests = db.TakeRequests();
    ASSERT_EQ(requests.size(), 6u); // the batch and five counters
    EXPECT_EQ(requests[0],
              Batch({u"DELETE FROM JobGroups WHERE JobGroupID IN ('" + top + u"')",
                     u"DELETE FROM Jobs WHERE JobID IN ('" + keptJob + u"','" + deepJob + u"')"}));
    EXPECT_EQ(requests[2], VersionRaise(u"JobGroups"));

    EXPECT_EQ(other->Execute(u"SELECT JobGroupID FROM JobGroups"),
              (DataManager::ResultSet{{{u"JobGroupID", kept}}}));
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
    ExpandedScheduledItem::DeletePendingOccurrences(rule, db);
    EXPECT_EQ(db.TakeRequests(), std::vector<Request>{{u"SELECT * FROM ExpandedScheduledItems WHERE "
                                                       u"ScheduledItemID = '" +
                                                       rule + u"' AND Status = 0"}});
    transaction->Commit();
    EXPECT_EQ(
        db.TakeRequests().front(),
        Batch({u"DELETE FROM ExpandedScheduledItems WHERE ExpandedScheduledItemID = '" + pending + u"'"}));
    EXPECT_EQ(other->Execute(u"SELECT Status FROM ExpandedScheduledItems WHERE ScheduledItemID='" + rule +
                             u"' ORDER BY Status"),
              (DataManager::ResultSet{{{u"Status", u"1"}}, {{u"Status", u"7"}}, {{u"Status", u"10"}}}));
    EXPECT_EQ(Count(u"ExpandedScheduledItems"), 4u);

    // Nothing pending: the query alone.
    ExpandedScheduledItem::DeletePendingOccurrences(rule, db);
    EXPECT_EQ(db.TakeRequests().size(), 1u);
}

} // namespace
