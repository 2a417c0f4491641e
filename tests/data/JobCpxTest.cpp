/*
 * Tests for JobCpx, which holds one job together with its rule items (JobScheduledItemCpx) and
 * saves them in a single transaction. A successful save sends one batch, then the version raises
 * of four tables. Editing a rule deletes only that rule's pending occurrences. A failed validation
 * sends no batch and keeps the list of removed items for the next attempt. Items are found and
 * removed by serial, and a removed item moves to the removed list.
 */
#include "data/complex/JobCpx.h"

#include "SchedulerRowsFixture.h"
#include "data/db/ExpandedScheduledItem.h"

#include <gtest/gtest.h>

using namespace Scheduler::Complex;
using Scheduler::Db::ScheduledItem;

namespace {

// The counter raises that follow every committed job batch in these tests, in the order they are
// sent.
const std::vector<Request> kJobCounters{VersionRaise(u"ExpandedScheduledItems"),
                                        VersionRaise(u"JobInstances"), VersionRaise(u"Jobs"),
                                        VersionRaise(u"ScheduledItems")};

TEST_F(SchedulerRows, ANewJobWithTwoRulesIsOneRequest) {
    JobCpx job;
    job.GetJob().SetField(u"JobName", u"Nightly");
    job.AddItem().GetScheduledItem()->SetDailyAt(2, 0);
    job.AddItem().GetScheduledItem()->SetHourlyAt(15);
    job.Save(db);

    std::vector<Request> requests = db.TakeRequests();
    ASSERT_EQ(requests.size(), 1u + kJobCounters.size());
    EXPECT_EQ(std::vector<Request>(requests.begin() + 1, requests.end()), kJobCounters);
    const Request& batch = requests[0];
    // Five statements: BEGIN, the job's INSERT, one INSERT for each of the two rules, and COMMIT.
    ASSERT_EQ(batch.size(), 5u);
    EXPECT_EQ(batch[1].rfind(u"INSERT INTO Jobs(", 0), 0u);
    EXPECT_EQ(batch[2].rfind(u"INSERT INTO ScheduledItems(", 0), 0u);
    EXPECT_EQ(batch[3].rfind(u"INSERT INTO ScheduledItems(", 0), 0u);

    // The job id is assigned by the save and handed to every rule before the rules are inserted.
    const std::u16string jobId = job.GetJob().GetJobID();
    for (const auto& item : job.GetItems()) {
        EXPECT_EQ(item->GetScheduledItem()->GetJobID(), jobId);
    }
    // Loading through the second connection proves the batch was committed, and it gives each item
    // the loaded job as owner.
    JobCpx loaded(jobId, *other);
    ASSERT_EQ(loaded.GetItems().size(), 2u);
    std::vector<bool> daily;
    for (const auto& item : loaded.GetItems()) {
        EXPECT_EQ(item->GetOwner(), &loaded);
        EXPECT_FALSE(item->GetScheduledItem()->IsNewObject()); // read by id
        daily.push_back(item->GetScheduledItem()->IsDailyAt());
    }
    // One rule was daily and the other hourly, so exactly one of the loaded rules is daily.
    EXPECT_EQ(std::count(daily.begin(), daily.end(), true), 1);
}

TEST_F(SchedulerRows, AnEditedRuleLosesOnlyItsPendingOccurrences) {
    const std::u16string jobId = StoredJob(u"job");
    const std::u16string edited = StoredRule(jobId);
    const std::u16string removed = StoredRule(jobId);
    const std::u16string run = StoredRun(jobId, 4);
    const std::u16string pending = StoredOccurrence(edited, 0, 4102444800);
    StoredOccurrence(edited, 4, 4102444860, run);
    StoredOccurrence(removed, 0, 4102444800);
    db.TakeRequests();

    JobCpx job(jobId, db);
    db.TakeRequests();
    JobScheduledItemCpx* editedItem = nullptr;
    JobScheduledItemCpx* removedItem = nullptr;
    for (const auto& item : job.GetItems()) {
        (item->GetScheduledItem()->GetScheduledItemID() == edited ? editedItem : removedItem) = item.get();
    }
    ASSERT_TRUE(editedItem && removedItem);
    editedItem->GetScheduledItem()->SetDailyAt(9, 30);
    ASSERT_TRUE(job.RemoveItem(removedItem->GetSerial()));
    job.Save(db);

    std::vector<Request> requests = db.TakeRequests();
    // The job's existence, the rule's (asked before its save and by the save), the rule's pending
    // occurrences; then the one batch.
    ASSERT_EQ(requests.size(), 5u + kJobCounters.size());
    // The four reads listed above come first, so the batch is the fifth request.
    const Request& batch = requests[4];
    // BEGIN, the job's UPDATE, the removed rule's DELETE, the edited rule's UPDATE, the DELETE of
    // its one pending occurrence, and COMMIT.
    ASSERT_EQ(batch.size(), 6u);
    EXPECT_EQ(batch[1].rfind(u"UPDATE Jobs SET", 0), 0u);
    EXPECT_EQ(batch[2], u"DELETE FROM ScheduledItems WHERE ScheduledItemID = '" + removed + u"'");
    EXPECT_EQ(batch[3].rfind(u"UPDATE ScheduledItems SET", 0), 0u);
    EXPECT_EQ(batch[4],
              u"DELETE FROM ExpandedScheduledItems WHERE ExpandedScheduledItemID = '" + pending + u"'");
    // A committed save empties the removed list, so a later save does not delete the rule again.
    EXPECT_TRUE(job.GetRemovedItems().empty());

    EXPECT_EQ(other->Execute(u"SELECT Status FROM ExpandedScheduledItems"),
              (DataManager::ResultSet{{{u"Status", u"4"}}})); // the removed rule took its own along
    EXPECT_TRUE(ScheduledItem(edited, *other).IsDailyAt());
    EXPECT_EQ(ScheduledItem(edited, *other).GetHourStart(), 9);

    // A second save updates the stored rows rather than inserting new ones, so the counts stay at
    // one.
    job.Save(db); // saved again: the same rows are updated
    EXPECT_EQ(Count(u"ScheduledItems"), 1u);
    EXPECT_EQ(Count(u"Jobs"), 1u);
}

TEST_F(SchedulerRows, AFailedSaveStoresNothingAndKeepsTheRemovedRules) {
    const std::u16string jobId = StoredJob(u"job");
    StoredRule(jobId);
    JobCpx job(jobId, db);
    job.RemoveItem(job.GetItems().front()->GetSerial());
    job.AddItem();
    job.GetJob().SetField(u"JobName", u"");
    db.TakeRequests();
    // The empty name fails validation with code 201 before the batch is sent.
    ExpectSchedulerError([&] { job.Save(db); }, 201, u"JobName is required for the Job.");
    EXPECT_EQ(db.TakeRequests().size(), 1u); // the job's existence; the batch went unsent
    // The removed rule stays in the list, so the retry below can still delete it.
    EXPECT_EQ(job.GetRemovedItems().size(), 1u);
    // The failed save leaves no transaction open on the database.
    EXPECT_EQ(db.GetCurrentTransaction(), nullptr);

    job.GetJob().SetField(u"JobName", u"named");
    // The retry deletes the removed rule and inserts the added one, so one rule row remains.
    job.Save(db);
    EXPECT_TRUE(job.GetRemovedItems().empty());
    EXPECT_EQ(Count(u"ScheduledItems"), 1u);
    EXPECT_EQ(Scheduler::Db::Job(jobId, *other).GetJobName(), u"named");
    // Loading a job by an id that was never stored throws "Job not found." with code 201.
    ExpectSchedulerError([&] { JobCpx(Scheduler::Db::Job::NewId(), db); }, 201, u"Job not found.");
}

TEST(JobCpxItems, FoundAndRemovedBySerial) {
    JobCpx job;
    JobScheduledItemCpx& first = job.AddItem();
    JobScheduledItemCpx& second = job.AddItem();
    EXPECT_NE(first.GetSerial(), second.GetSerial());
    EXPECT_NE(job.GetSerial(), first.GetSerial());
    EXPECT_EQ(job.FindItem(second.GetSerial()), &second);
    // An unknown serial removes nothing, reports false and leaves both items in place.
    EXPECT_FALSE(job.RemoveItem(-5));
    EXPECT_EQ(job.GetItems().size(), 2u);

    // An edit copy stands for its source: same serial, owner and rule, a rule of its own.
    first.GetScheduledItem()->SetMonthly(3, 4, 5);
    // The copy shares the source's serial and owner but holds a rule object of its own, so editing
    // it leaves the source monthly.
    JobScheduledItemCpx copy(first);
    EXPECT_EQ(copy.GetSerial(), first.GetSerial());
    EXPECT_EQ(copy.GetOwner(), &job);
    EXPECT_NE(copy.GetScheduledItem(), first.GetScheduledItem());
    EXPECT_EQ(copy.GetScheduledItem()->GetFields(), first.GetScheduledItem()->GetFields());
    EXPECT_EQ(copy.GetScheduledItem()->GetSerial(), first.GetScheduledItem()->GetSerial());
    // Looking up the copy's serial still finds the source item, not the copy.
    EXPECT_EQ(job.FindItem(copy.GetSerial()), &first);
    copy.GetScheduledItem()->SetDailyAt(1, 1);
    EXPECT_TRUE(first.GetScheduledItem()->IsMonthly());
    EXPECT_GT(JobScheduledItemCpx(&job).GetSerial(), second.GetSerial() + 1); // the copy drew one too

    const int32_t key = first.GetSerial();
    // Removing moves the item from the items to the removed list, keyed by the same serial.
    EXPECT_TRUE(job.RemoveItem(key));
    EXPECT_EQ(job.FindItem(key), nullptr);
    EXPECT_EQ(job.GetItems().size(), 1u);
    ASSERT_EQ(job.GetRemovedItems().size(), 1u);
    EXPECT_EQ(job.GetRemovedItems()[0]->GetSerial(), key);
}

// A rule added and removed before its first save was never stored, so the save sends no DELETE for
// it.
TEST_F(SchedulerRows, ARuleAddedAndRemovedBeforeTheSaveCostsNothing) {
    JobCpx job;
    job.GetJob().SetField(u"JobName", u"job");
    job.RemoveItem(job.AddItem().GetSerial());
    job.Save(db);
    std::vector<Request> requests = db.TakeRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].size(), 3u); // BEGIN, the job's INSERT, COMMIT
    // No rule row exists, because the removed rule was never inserted.
    EXPECT_EQ(Count(u"ScheduledItems"), 0u);
}

} // namespace
