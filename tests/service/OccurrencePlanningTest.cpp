// How the scheduler keeps each rule's coming occurrences in step with what the front end changes,
// and what it finds in the database when it starts after a crash.
#include "SchedulerFixture.h"
#include "TestClocks.h"
#include "data/complex/JobCpx.h"
#include "helpers/TextConversion.h"
#include "service/schedule/SqlStatement.h"

#include <thread>

using namespace std::chrono_literals;

namespace {

// The scheduler looks again by itself at most every 30 s; within this time it must have heard of a
// change through the tables' change events.
constexpr auto kHeardOfChange = 10s;

class OccurrencePlanning : public SchedulerFixture {
protected:
    std::vector<std::int64_t> PendingTimes(const std::string& jobId) {
        std::vector<std::int64_t> times;
        for (const StoredOccurrence& occurrence : Occurrences(jobId)) {
            if (occurrence.status == 0) {
                times.push_back(occurrence.time);
            }
        }
        return times;
    }

    // The daily times at hour:minute UTC from 2030-06-05 on.
    static std::vector<std::int64_t> Daily(int hour, int minute, int count) {
        std::vector<std::int64_t> times;
        for (int day = 0; day < count; ++day) {
            times.push_back(UtcSeconds(2030, 6, 5 + day, hour, minute));
        }
        return times;
    }

    void EditOnlyRule(const std::string& jobId, const RuleShape& shape) {
        Scheduler::Complex::JobCpx job(Utf8ToWide(jobId), *client);
        shape(*job.GetItems().at(0)->GetScheduledItem());
        job.Save(*client);
    }
};

TEST_F(OccurrencePlanning, TheForecastFollowsRuleJobAndSettingChangesWithoutAWakeUp) {
    const std::string job =
        AddJob("Daily", "$a = 1\r\n", {[](Scheduler::Db::ScheduledItem& rule) { rule.SetDailyAt(10, 0); }});
    auto clock = std::make_shared<ManualClock>(UtcSeconds(2030, 6, 5, 9, 30));
    StartScheduler(clock, kUtc);
    ASSERT_TRUE(Eventually([&] { return PendingTimes(job) == Daily(10, 0, 10); }));

    EditOnlyRule(job, [](Scheduler::Db::ScheduledItem& rule) { rule.SetDailyAt(11, 30); });
    EXPECT_TRUE(Eventually([&] { return PendingTimes(job) == Daily(11, 30, 10); }, kHeardOfChange));

    SetJobActive(job, false);
    EXPECT_TRUE(Eventually([&] { return PendingTimes(job).empty(); }, kHeardOfChange));
    ASSERT_TRUE(WakeAndAwaitLook());
    EXPECT_TRUE(Occurrences(job).empty()) << "an inactive job got occurrences";

    SetJobActive(job, true);
    EXPECT_TRUE(Eventually([&] { return PendingTimes(job) == Daily(11, 30, 10); }, kHeardOfChange));

    SetSetting("NumberOfEventsToForecast", "4");
    EXPECT_TRUE(Eventually([&] { return PendingTimes(job) == Daily(11, 30, 4); }, kHeardOfChange));
}

TEST_F(OccurrencePlanning, AStartAfterACrashSettlesWhatWasInProgress) {
    const std::int64_t now = UtcSeconds(2030, 6, 5, 12, 0);
    const std::string job = AddJob("Crashed", "$a = 1\r\n", {OneOffAt(now - 600), OneOffAt(now - 300)});
    std::vector<std::string> rules;
    SchedulerService::SqlStatement ruleQuery(*mainReader,
                                             "SELECT ScheduledItemID FROM ScheduledItems WHERE JobID=? "
                                             "ORDER BY ScheduledItemID");
    ruleQuery.Bind(1, job);
    while (ruleQuery.Step()) {
        rules.push_back(ruleQuery.Text(0));
    }
    ASSERT_EQ(rules.size(), 2u);
    // As a service that was killed left it: one run executing, one occurrence queued behind it.
    mainReader->Execute("INSERT INTO JobInstances VALUES ('RUN','" + job + "'," + std::to_string(now - 600) +
                        ",0,6,'Running as process 1.')");
    mainReader->Execute("INSERT INTO ExpandedScheduledItems VALUES ('E1','RUN','" + rules[0] + "|x','" +
                        rules[0] + "'," + std::to_string(now - 600) + "," + std::to_string(now - 600) +
                        ",6)");
    mainReader->Execute("INSERT INTO ExpandedScheduledItems VALUES ('E2',NULL,'" + rules[1] + "|x','" +
                        rules[1] + "'," + std::to_string(now - 300) + ",0,4)");

    auto clock = std::make_shared<ManualClock>(now);
    StartScheduler(clock, kUtc);
    ASSERT_TRUE(Eventually([&] {
        std::vector<StoredOccurrence> all = Occurrences(job);
        return all.size() == 2 && all[0].status == 3 && all[1].status == 8;
    }));
    std::vector<StoredOccurrence> all = Occurrences(job);
    EXPECT_EQ(all[0].runStatus, 3);
    EXPECT_EQ(all[0].finished, now);
    EXPECT_EQ(all[0].description, "The run was cut short: the scheduler service stopped while it ran.");
    EXPECT_EQ(CountRuns(job), 1) << "the queued occurrence must not run after the downtime";
}

// A stored setting that is no whole number in its range is read as its default, as the program
// reads it, and the log says so once for each text, however many looks read it.
class StoredSettingTexts : public OccurrencePlanning {
protected:
    int WarningsSaying(const std::string& text) {
        int count = 0;
        for (const StoredLogEntry& entry : SchedulerLog()) {
            count += entry.type == "Warning" && entry.entry == text;
        }
        return count;
    }
};

TEST_F(StoredSettingTexts, ATextThatIsNoNumberIsReadAsTheDefaultWithOneWarning) {
    const struct {
        const char* setting;
        const char* stored;
        const char* warning;
    } rows[] = {
        {"NumberOfEventsToForecast", "abc",
         "The setting NumberOfEventsToForecast holds 'abc', which is not a whole number from 1 to 50: 10 is "
         "used instead."},
        {"NumberOfPastDays", "12days",
         "The setting NumberOfPastDays holds '12days', which is not a whole number from 0 to 3650: 1 is used "
         "instead."},
        {"MaxConcurrentJobs", "many",
         "The setting MaxConcurrentJobs holds 'many', which is not a whole number: 0 is used instead."},
    };
    for (const auto& row : rows) {
        SetSetting(row.setting, row.stored);
    }
    const std::string job =
        AddJob("Daily", "$a = 1\r\n", {[](Scheduler::Db::ScheduledItem& rule) { rule.SetDailyAt(10, 0); }});
    auto clock = std::make_shared<ManualClock>(UtcSeconds(2030, 6, 5, 9, 30));
    StartScheduler(clock, kUtc);
    EXPECT_TRUE(Eventually([&] { return PendingTimes(job) == Daily(10, 0, 10); }))
        << "a forecast of 'abc' is not the default of 10";
    for (int look = 0; look < 3; ++look) {
        ASSERT_TRUE(WakeAndAwaitLook());
    }
    SetJobActive(job, false); // the rules planned again read the forecast again
    SetJobActive(job, true);
    EXPECT_TRUE(Eventually([&] { return PendingTimes(job) == Daily(10, 0, 10); }, kHeardOfChange));
    ASSERT_TRUE(WakeAndAwaitLook());
    for (const auto& row : rows) {
        EXPECT_TRUE(Eventually([&] { return WarningsSaying(row.warning) > 0; })) << row.setting;
        EXPECT_EQ(WarningsSaying(row.warning), 1) << row.setting;
    }

    // Another text not taken is told as well; a number in the range is taken.
    SetSetting("NumberOfEventsToForecast", "0");
    EXPECT_TRUE(Eventually(
        [&] {
            return WarningsSaying(
                       "The setting NumberOfEventsToForecast holds '0', which is not a whole number "
                       "from 1 to 50: 10 is used instead.") == 1;
        },
        kHeardOfChange));
    EXPECT_EQ(PendingTimes(job), Daily(10, 0, 10));
    SetSetting("NumberOfEventsToForecast", " 3 ");
    EXPECT_TRUE(Eventually([&] { return PendingTimes(job) == Daily(10, 0, 3); }, kHeardOfChange));
}

} // namespace
