/*
 * Tests for the ExpandedJobsView row type, which shows each occurrence together with its job, rule
 * and run. The first test stores a group, a job, an inactive rule, two runs and four occurrences,
 * then queries a time window through QueryExpandedJobsView and checks the exact SQL sent and every
 * joined column. The second test checks how LoadFromRecord rewrites raw texts into each column's
 * form and how InitFields resets the row. The last test checks that the schema upgrade emits the
 * service's own view statement, and that an unknown database type is refused.
 */
#include "data/view/ExpandedJobsView.h"

#include "SchedulerRowsFixture.h"
#include "StatementSink.h"
#include "data/db/JobInstance.h"
#include "service/core/Schema.h"

#include <gtest/gtest.h>

using Scheduler::DbView::ExpandedJobsView;
using namespace DataManager::Search;

namespace {

TEST_F(SchedulerRows, TheViewShowsTheRunsStatusOverTheOccurrences) {
    const std::u16string groupId = StoredGroup(u"Group");
    const std::u16string jobId = StoredJob(u"O'Brien's job", groupId);
    Scheduler::Db::ScheduledItem rule;
    rule.SetField(u"JobID", jobId);
    rule.SetDescription(u"Every day at 08:00");
    // The rule is saved inactive, so the view's ScheduledItemIsActive below must read "false"
    // while JobIsActive reads "true".
    rule.SetIsActive(false);
    rule.SetDailyAt(8, 0);
    rule.Save(db);
    const std::u16string running = StoredRun(jobId, 3);
    const std::u16string unstarted = StoredRun(jobId, 0);
    // The running run is reloaded and edited so that its start time and a description containing
    // an apostrophe come through the join.
    Scheduler::Db::JobInstance finished(running, db);
    finished.SetFieldInt64(u"StartedAt", 3000000000);
    finished.SetField(u"JobInstanceStatusDescription", u"it's running");
    finished.Save(db);

    // This occurrence's own status is 1, but the view must report the run's status of 3 instead.
    const std::u16string withRun = StoredOccurrence(rule.GetScheduledItemID(), 1, 3000000000, running);
    StoredOccurrence(rule.GetScheduledItemID(), 7, 3000000060, unstarted);
    StoredOccurrence(rule.GetScheduledItemID(), 2, 3000000120);
    StoredOccurrence(rule.GetScheduledItemID(), 0, 3000000180); // outside the window below
    // Drops the requests recorded so far, so the check below sees only the query itself.
    db.TakeRequests();

    Criterion from(u"OccurrenceDateTime", kGreaterOrEqual, u"3000000000");
    Criterion to(u"OccurrenceDateTime", kLessOrEqual, u"3000000120");
    from.Chain(to, kAnd);
    Scheduler::DbView::Search::QueryExpandedJobsView query(&from);
    query.AddOrderBy(u"OccurrenceDateTime", true);
    auto rows = RunQuery(db, query);
    // The two criteria chained with kAnd become one WHERE clause, and the true flag of AddOrderBy
    // gives ASC.
    EXPECT_EQ(db.TakeRequests(),
              std::vector<Request>{{u"SELECT * FROM ExpandedJobsView WHERE OccurrenceDateTime >= "
                                    u"3000000000 AND OccurrenceDateTime <= 3000000120 ORDER BY "
                                    u"OccurrenceDateTime ASC"}});
    // The occurrence at 3000000180 lies past the upper bound of 3000000120, so three rows remain,
    // ordered by time from earliest.
    ASSERT_EQ(rows.size(), 3u);
    const ExpandedJobsView& first = *rows[0];
    EXPECT_EQ(first.GetFieldInt(u"Status"), 3); // the run's
    EXPECT_EQ(first.GetJobInstanceID(), running);
    EXPECT_EQ(first.GetExpandedScheduledItemID(), withRun);
    EXPECT_EQ(first.GetField(u"StartedAt"), u"3000000000");
    EXPECT_EQ(first.GetJobInstanceStatusDescription(), u"it's running");
    EXPECT_EQ(first.GetJobName(), u"O'Brien's job");
    EXPECT_EQ(first.GetJobGroupID(), groupId);
    EXPECT_EQ(first.GetScheduledItemDescription(), u"Every day at 08:00");
    EXPECT_EQ(first.GetField(u"JobIsActive"), u"true");
    EXPECT_EQ(first.GetField(u"ScheduledItemIsActive"), u"false");
    // Every view row carries all 16 columns, whatever the query selected.
    EXPECT_EQ(first.GetFields().size(), 16u);

    EXPECT_EQ(rows[1]->GetFieldInt(u"Status"), 7); // a run with status 0 leaves the occurrence's
    EXPECT_EQ(rows[2]->GetFieldInt(u"Status"), 2); // no run at all
    EXPECT_EQ(rows[2]->GetJobInstanceID(), u"");
    // With no run to join, the run's columns come back at their defaults: an empty id and "0".
    EXPECT_EQ(rows[2]->GetField(u"FinishedAt"), u"0");

    // An occurrence whose job is gone has no row.
    Scheduler::Db::Job::DeleteMany({jobId}, db);
    // The same query now returns nothing, because the view has no row for an occurrence whose job
    // is gone.
    EXPECT_TRUE(RunQuery(db, query).empty());
}

// LoadFromRecord stores each column in its canonical text: "1" and "0" become "true" and "false",
// and "007" becomes "7". Columns missing from the record keep their defaults, and a column the
// view lacks is dropped.
TEST(ExpandedJobsView, RowsAreStoredInTheirColumnsForms) {
    ExpandedJobsView view;
    view.LoadFromRecord({{u"JobIsActive", u"1"},
                         {u"ScheduledItemIsActive", u"0"},
                         {u"Status", u"007"},
                         {u"OccurrenceDateTime", u"4102444800"},
                         {u"JobName", u"x"},
                         {u"Unknown", u"ignored"}});
    EXPECT_EQ(view.GetField(u"JobIsActive"), u"true");
    EXPECT_EQ(view.GetField(u"ScheduledItemIsActive"), u"false");
    EXPECT_EQ(view.GetField(u"Status"), u"7");
    EXPECT_EQ(view.GetField(u"OccurrenceDateTime"), u"4102444800");
    EXPECT_EQ(view.GetField(u"InvokedDateTime"), u"0");
    EXPECT_EQ(view.GetJobInstanceID(), u"");
    EXPECT_EQ(view.GetFields().size(), 16u);

    // InitFields discards the extra field and puts every column back at its default, so the row
    // matches a fresh view.
    view.SetField(u"Extra", u"1");
    view.InitFields();
    EXPECT_EQ(view.GetFields(), ExpandedJobsView().GetFields());
    EXPECT_EQ(view.GetFields().size(), 16u);
    EXPECT_EQ(view.GetJobName(), u"");
}

TEST(ExpandedJobsView, TheViewIsTheOneTheServiceMakes) {
    StatementSink sink(u"DataManager.SqliteDatabase");
    // Upgrading from 2.0 emits nothing; upgrading from 1.0 emits exactly one statement.
    ExpandedJobsView().UpgradeSchema(2.0, sink);
    EXPECT_TRUE(sink.statements.empty());
    ExpandedJobsView().UpgradeSchema(1.0, sink);
    ASSERT_EQ(sink.statements.size(), 1u);
    EXPECT_EQ(sink.statements[0],
              SchedulerService::SchemaStatements(SchedulerService::DatabaseKind::Main).back());

    // A database of any other type makes CreateViewChecked throw code 200 before any statement is
    // emitted.
    StatementSink foreign(u"DataManager.OtherDatabase");
    ExpectSchedulerError([&] { ExpandedJobsView().CreateViewChecked(foreign); }, 200,
                         u"Unknown database type.");
    EXPECT_TRUE(foreign.statements.empty());
}

} // namespace
