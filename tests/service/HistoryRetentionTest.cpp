// The daily removal of old history, as the scheduler does it.
#include "SchedulerFixture.h"
#include "TestClocks.h"
#include "service/schedule/SqlStatement.h"

#include <algorithm>
#include <set>
#include <thread>

namespace {

// Seconds in one day; every time in the test lies whole days before its fixed now.
constexpr std::int64_t kDay = 86400;

// Writes history rows straight into the main and log databases through the fixture's readers, then
// checks what the scheduler's daily removal leaves behind.
class HistoryRetention : public SchedulerFixture {
protected:
    std::string RuleOf(const std::string& jobId) {
        SchedulerService::SqlStatement query(*mainReader,
                                             "SELECT ScheduledItemID FROM ScheduledItems WHERE JobID=?");
        query.Bind(1, jobId).Step();
        return query.Text(0);
    }
    // A run of the job with the given status, finished ten seconds after it started, with an empty
    // description.
    void AddRun(const std::string& id, const std::string& jobId, std::int64_t started, int status) {
        mainReader->Execute("INSERT INTO JobInstances VALUES ('" + id + "','" + jobId + "'," +
                            std::to_string(started) + "," + std::to_string(started + 10) + "," +
                            std::to_string(status) + ",'')");
    }
    // An occurrence keyed by the rule id and the occurrence id joined by '|', with NULL as its run
    // when runId is empty; the same time fills both time columns.
    void AddOccurrence(const std::string& id, const std::string& ruleId, std::int64_t time, int status,
                       const std::string& runId = "") {
        mainReader->Execute("INSERT INTO ExpandedScheduledItems VALUES ('" + id + "'," +
                            (runId.empty() ? "NULL" : "'" + runId + "'") + ",'" + ruleId + "|" + id + "','" +
                            ruleId + "'," + std::to_string(time) + "," + std::to_string(time) + "," +
                            std::to_string(status) + ")");
    }
    void AddLogEntry(std::int64_t time) {
        logReader->Execute(
            "INSERT INTO SimpleLog(SimpleLogEntry,SimpleLogType,SimpleLogGroup,SimpleLogDateTime) "
            "VALUES ('old','Info','Jobs'," +
            std::to_string(time) + ")");
    }
    // The first column of every row the query returns, as a set, so row order does not matter.
    std::set<std::string> Ids(const char* sql) {
        SchedulerService::SqlStatement query(*mainReader, sql);
        std::set<std::string> ids;
        while (query.Step()) {
            ids.insert(query.Text(0));
        }
        return ids;
    }
    int LogEntriesOlderThan(std::int64_t time) {
        SchedulerService::SqlStatement query(*logReader,
                                             "SELECT COUNT(*) FROM SimpleLog WHERE SimpleLogDateTime<?");
        query.Bind(1, time).Step();
        return query.Int(0);
    }
    // Only an Info entry with exactly this text counts.
    bool Logged(const std::string& text) {
        std::vector<StoredLogEntry> log = SchedulerLog();
        return std::any_of(log.begin(), log.end(), [&](const StoredLogEntry& entry) {
            return entry.type == "Info" && entry.entry == text;
        });
    }
};

TEST_F(HistoryRetention, OldHistoryGoesOnceADayButEachJobKeepsItsLastRun) {
    const std::int64_t now = UtcSeconds(2030, 6, 5, 12, 0);
    // With 45 days kept, R-OLD at 50 days goes and R-KEPT at 40 days stays. R-LAST at 100 days
    // also stays, as the last run of Seldom.
    SetSetting("NumberOfPastDays", "45");
    const std::string often = AddJob("Often", "$a = 1\r\n", {OneOffAt(now - 400 * kDay)});
    const std::string seldom = AddJob("Seldom", "$a = 1\r\n", {OneOffAt(now - 400 * kDay)});
    const std::string oftenRule = RuleOf(often);
    AddRun("R-OLD", often, now - 50 * kDay, 1);
    AddOccurrence("E-OLD", oftenRule, now - 50 * kDay, 1, "R-OLD");
    AddRun("R-KEPT", often, now - 40 * kDay, 3);
    AddOccurrence("E-KEPT", oftenRule, now - 40 * kDay, 3, "R-KEPT");
    // Occurrences without a run go by age too: this missed one at 50 days goes, while the
    // cancelled one at 10 days stays.
    AddOccurrence("E-MISSED-OLD", oftenRule, now - 50 * kDay, 8);
    AddOccurrence("E-CANCELLED", oftenRule, now - 10 * kDay, 7);
    AddRun("R-LAST", seldom, now - 100 * kDay, 1);
    AddOccurrence("E-LAST", RuleOf(seldom), now - 100 * kDay, 1, "R-LAST");
    // One log entry on each side of the log's own limit: only the one at 91 days goes.
    AddLogEntry(now - 91 * kDay);
    AddLogEntry(now - 89 * kDay);

    auto clock = std::make_shared<ManualClock>(now);
    StartScheduler(clock, kUtc);
    // The counts are E-OLD and E-MISSED-OLD, run R-OLD, and the log entry at 91 days.
    ASSERT_TRUE(
        Eventually([&] { return Logged("Removed old history: occurrences 2, runs 1, log entries 1."); }));
    EXPECT_EQ(Ids("SELECT JobInstanceID FROM JobInstances"), (std::set<std::string>{"R-KEPT", "R-LAST"}));
    EXPECT_EQ(Ids("SELECT ExpandedScheduledItemID FROM ExpandedScheduledItems"),
              (std::set<std::string>{"E-KEPT", "E-CANCELLED", "E-LAST"}));
    // The entry at 89 days is the only one left before now minus 89 days plus one second.
    EXPECT_EQ(LogEntriesOlderThan(now - 89 * kDay + 1), 1);

    // Not again within the day; the next day it takes what has grown old since.
    AddOccurrence("E-MISSED-LATER", oftenRule, now - 50 * kDay, 8);
    // A minute short of a day after the first removal, the look runs but removes nothing, so the
    // newly added missed occurrence stays.
    clock->Set(now + kDay - 60);
    ASSERT_TRUE(WakeAndAwaitLook());
    EXPECT_EQ(Ids("SELECT ExpandedScheduledItemID FROM ExpandedScheduledItems WHERE Status=8"),
              std::set<std::string>{"E-MISSED-LATER"});
    // A full day after the first removal, it comes again and takes only E-MISSED-LATER.
    clock->Set(now + kDay);
    scheduler->Wake();
    EXPECT_TRUE(
        Eventually([&] { return Logged("Removed old history: occurrences 1, runs 0, log entries 0."); }));
}

} // namespace
