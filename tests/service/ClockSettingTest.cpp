// The computer's clock set back or forward while the scheduler runs (by the time service, or by
// hand), told from time that passes by the clock's Elapsed time, which a setting does not move.
#include "SchedulerFixture.h"
#include "TestClocks.h"
#include "service/schedule/ClockWatch.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The minute the job runs at first, and runs again after the clock was set back over it.
const std::int64_t kRunMinute = UtcSeconds(2030, 6, 5, 10, 1);

bool LogHas(const std::vector<StoredLogEntry>& log, const std::string& type, const std::string& text) {
    return std::any_of(log.begin(), log.end(), [&](const StoredLogEntry& entry) {
        return entry.type == type && entry.entry.find(text) != std::string::npos;
    });
}

struct SetBackCase {
    const char* what;
    RuleShape rule;
    std::int64_t setBackSeconds;
    bool runsAgain; // the minute that ran before the clock was set back over it
};

void PrintTo(const SetBackCase& setting, std::ostream* out) {
    *out << setting.what;
}

class ClockSetting : public SchedulerFixture {
protected:
    int RunsAt(const std::string& job, std::int64_t time) {
        std::vector<StoredOccurrence> all = Occurrences(job);
        return static_cast<int>(
            std::count_if(all.begin(), all.end(), [&](const StoredOccurrence& occurrence) {
                return occurrence.time == time && occurrence.status == 1;
            }));
    }

    // An every-minute job whose scheduler starts half a minute before kRunMinute and is then woken
    // at kRunMinute, on `clock`.
    std::string StartAnEveryMinuteJobAndWakeAtItsMinute(const std::shared_ptr<ManualClock>& clock) {
        const std::string job =
            AddJob("EveryMinute", "$a = 1\r\n",
                   {[](Scheduler::Db::ScheduledItem& rule) { rule.SetEveryNMinutes(1); }});
        StartScheduler(clock, kUtc);
        EXPECT_TRUE(Eventually([&] { return Occurrences(job).size() == 10; }));
        clock->Set(kRunMinute);
        scheduler->Wake();
        return job;
    }
};

class ClockSetBack : public ClockSetting, public testing::WithParamInterface<SetBackCase> {};

TEST(ClockWatch, TellsASettingOfTheClockFromTimePassing) {
    SchedulerService::ClockWatch watch(30);
    EXPECT_EQ(watch.Look(1000, 5000ms), 0);             // the first look has nothing to compare with
    EXPECT_EQ(watch.Look(1060, 65000ms), 0);            // a minute passed
    EXPECT_EQ(watch.Look(1090, 65000ms), 0);            // a small step forward: drift
    EXPECT_EQ(watch.Look(1090 - 7200, 66000ms), -7201); // set back two hours
    EXPECT_EQ(watch.Look(1090 + 3600, 67000ms), 3600 + 7200 - 1); // set forward three
    EXPECT_EQ(watch.Look(1090 + 3600 - 20, 67000ms), 0);          // a small step back
    EXPECT_EQ(watch.Look(1090 + 3600 + 86400, 86467000ms), 0);    // a day passed, the computer asleep or not
}

// A rule that follows the clock runs on the clock as it is after it was set back, as cron's jobs of
// every minute do: its next minute runs, even one it ran before the clock was set back over it. A
// rule at fixed times runs no time twice across a setting of less than three hours (as across a
// change to winter time); a larger one is a correction of the clock, and its new time counts.
TEST_P(ClockSetBack, PlansFromTheNewTime) {
    const SetBackCase& setting = GetParam();
    const std::string job = AddJob("Runs", "$a = 1\r\n", {setting.rule});
    auto clock = std::make_shared<ManualClock>(kRunMinute - 30);
    StartScheduler(clock, kUtc);
    ASSERT_TRUE(
        Eventually([&] { return !Occurrences(job).empty() && Occurrences(job)[0].time == kRunMinute; }));
    clock->Set(kRunMinute);
    scheduler->Wake();
    ASSERT_TRUE(Eventually([&] { return RunsAt(job, kRunMinute) == 1; }));

    // Time passes, and the clock is set back by as much: the run's minute is ahead again.
    clock->Set(kRunMinute - 20 + setting.setBackSeconds);
    ASSERT_TRUE(WakeAndAwaitLook());
    clock->ChangeTo(kRunMinute - 20);
    ASSERT_TRUE(WakeAndAwaitLook());
    EXPECT_TRUE(LogHas(SchedulerLog(), "Warning", "The computer's clock was set back from "));
    clock->Set(kRunMinute);
    scheduler->Wake();
    if (setting.runsAgain) {
        EXPECT_TRUE(Eventually([&] { return RunsAt(job, kRunMinute) == 2; }));
    } else {
        ASSERT_TRUE(WakeAndAwaitLook());
        ASSERT_TRUE(WakeAndAwaitLook());
        EXPECT_EQ(RunsAt(job, kRunMinute), 1);
        std::vector<StoredOccurrence> all = Occurrences(job);
        EXPECT_FALSE(std::any_of(all.begin(), all.end(), [&](const StoredOccurrence& occurrence) {
            return occurrence.time <= kRunMinute + 60 && occurrence.status == 0;
        }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ClockSetBack,
    testing::Values(
        SetBackCase{"EveryMinuteTwoHours",
                    [](Scheduler::Db::ScheduledItem& rule) { rule.SetEveryNMinutes(1); }, 2 * 3600, true},
        SetBackCase{"DailyTwoHours", [](Scheduler::Db::ScheduledItem& rule) { rule.SetDailyAt(10, 1); },
                    2 * 3600, false},
        SetBackCase{"DailyFourHours", [](Scheduler::Db::ScheduledItem& rule) { rule.SetDailyAt(10, 1); },
                    4 * 3600, true}),
    [](const auto& info) { return std::string(info.param.what); });

// A clock set back while no service ran is found at the start by the runs an earlier service made
// at later times: the every-minute job runs at the next minute, one of those.
TEST_F(ClockSetting, BackWhileNoServiceRanIsFoundAtTheStart) {
    auto clock = std::make_shared<ManualClock>(kRunMinute - 30);
    const std::string job = StartAnEveryMinuteJobAndWakeAtItsMinute(clock);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(Eventually([&] { return RunsAt(job, kRunMinute) == 1; }));
    clock->Set(kRunMinute + 2 * 3600 - 20);
    ASSERT_TRUE(WakeAndAwaitLook());
    StopScheduler();

    clock->ChangeTo(kRunMinute - 20);
    StartScheduler(clock, kUtc);
    ASSERT_TRUE(WakeAndAwaitLook());
    EXPECT_TRUE(LogHas(SchedulerLog(), "Warning", "The computer's clock shows "));
    clock->Set(kRunMinute);
    scheduler->Wake();
    EXPECT_TRUE(Eventually([&] { return RunsAt(job, kRunMinute) == 2; }));
}

// Runs that the clock set forward skipped are missed for that reason, not for a scheduler that was
// not running; a run really made keeps its status.
TEST_F(ClockSetting, ForwardTheRunsItSkippedAreMissedForThatReason) {
    auto clock = std::make_shared<ManualClock>(kRunMinute - 30);
    const std::string job = StartAnEveryMinuteJobAndWakeAtItsMinute(clock);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(Eventually([&] { return Occurrences(job)[0].status == 1; }));

    clock->ChangeTo(kRunMinute + 2 * 3600 + 30);
    ASSERT_TRUE(WakeAndAwaitLook());
    std::vector<StoredOccurrence> all = Occurrences(job);
    // The run, and the ten planned after it.
    ASSERT_GE(all.size(), 11u);
    EXPECT_EQ(all[0].status, 1);
    for (size_t i = 1; i <= 10; ++i) {
        EXPECT_EQ(all[i].status, 8) << i;
    }
    std::vector<StoredLogEntry> log = SchedulerLog();
    EXPECT_TRUE(LogHas(log, "Warning", "Job 'EveryMinute' missed 10 occurrences due from "));
    EXPECT_TRUE(LogHas(log, "Warning", ": the computer's clock was set forward from "));
    EXPECT_FALSE(LogHas(log, "Warning", "the scheduler was not running at the time"));
}

} // namespace
