// The scheduler's claim of due occurrences, against the service's real database.
#include "SchedulerFixture.h"
#include "service/schedule/RunRecords.h"
#include "service/schedule/SqlStatement.h"
#include "service/schedule/TableVersions.h"

namespace {

using SchedulerService::SqlStatement;

class RunClaim : public SchedulerFixture {
protected:
    // A job with an occurrence due at `due`, stored as the scheduler plans one.
    std::string AddJobDueAt(const std::string& name, std::int64_t due) {
        const std::string job = AddJob(name, "$a = 1\r\n", {OneOffAt(UtcSeconds(2099, 1, 1, 0, 0))});
        SqlStatement rule(*mainReader, "SELECT ScheduledItemID FROM ScheduledItems WHERE JobID=?");
        EXPECT_TRUE(rule.Bind(1, job).Step());
        SqlStatement occurrence(*mainReader,
                                "INSERT INTO ExpandedScheduledItems(ExpandedScheduledItemID,JobInstanceID,"
                                "ExpandedKey,ScheduledItemID,OccurrenceDateTime,InvokedDateTime,Status) "
                                "VALUES (?,NULL,?,?,?,0,0)");
        occurrence.Bind(1, "E-" + name).Bind(2, rule.Text(0) + "|" + std::to_string(due));
        occurrence.Bind(3, rule.Text(0)).Bind(4, due).Run();
        return job;
    }

    int RunsOf(const std::string& jobId) {
        SqlStatement count(*mainReader, "SELECT count(*) FROM JobInstances WHERE JobID=?");
        count.Bind(1, jobId).Step();
        return count.Int(0);
    }
};

// A job deleted between the look that found its occurrence due and the claim: its run is not made,
// and the other occurrences of the claim start as usual.
TEST_F(RunClaim, AnOccurrenceWhoseJobWasDeletedMeanwhileIsSkippedAndTheOthersAreClaimed) {
    const std::string before = AddJobDueAt("before", kDue - 2);
    const std::string gone = AddJobDueAt("gone", kDue - 1);
    const std::string after = AddJobDueAt("after", kDue);
    SchedulerService::SqliteConnection connection(service->Data().mainDatabase);
    SchedulerService::TableVersions versions;
    SchedulerService::RunRecords records(connection, versions);
    const std::vector<SchedulerService::DueOccurrence> due = records.ReadDue(kDue);
    ASSERT_EQ(due.size(), 3u);
    ASSERT_EQ(due[1].jobId, gone);

    mainReader->Execute("DELETE FROM Jobs WHERE JobID='" + gone + "'");
    EXPECT_EQ(records.Claim(due, {"RUN-1", "RUN-2", "RUN-3"}, kDue), (std::vector<bool>{true, false, true}));

    EXPECT_EQ(RunsOf(before), 1);
    EXPECT_EQ(RunsOf(gone), 0);
    EXPECT_EQ(RunsOf(after), 1);
    SqlStatement claimed(*mainReader, "SELECT count(*) FROM ExpandedScheduledItems WHERE Status=5");
    claimed.Step();
    EXPECT_EQ(claimed.Int(0), 2);
}

} // namespace
