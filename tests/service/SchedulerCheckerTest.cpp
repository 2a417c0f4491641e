// The scheduler checked over a whole simulated day: many jobs with generated rules, real runs in the
// job program, a clock twenty times faster than real time (moved forward over stretches in which
// nothing is due, and stopped while jobs run, so that how long a job program takes to start on a
// busy machine never counts as lateness), and occurrences cancelled from the front end on the way.
// At the end every occurrence that came due ran exactly once, no later than a stated lateness, and
// nothing else ran.
#include "SchedulerFixture.h"
#include "TestClocks.h"
#include "helpers/TextConversion.h"
#include "service/schedule/CivilDate.h"
#include "service/schedule/SqlStatement.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <thread>

using namespace std::chrono_literals;
using SchedulerService::SqlStatement;

namespace {

constexpr std::int64_t kZoneOffset = 3600; // the local clock runs an hour ahead of UTC, all year
constexpr double kClockFactor = 20;
// How far before the next due time the clock is moved, so that the scheduler's own timer meets it.
constexpr std::int64_t kLead = 1;
// The lateness every run must keep, in simulated seconds: well inside the 60 s after which an
// occurrence counts as missed.
constexpr std::int64_t kLateness = 30;
constexpr int kJobs = 12;
constexpr int kCancels = 8;

struct LocalMinute {
    SchedulerService::CivilDate date;
    int weekday; // 0 Monday .. 6 Sunday
    int hour;
    int minute;
};

LocalMinute LocalMinuteOf(std::int64_t utc) {
    std::int64_t local = utc + kZoneOffset;
    std::int64_t days = local / 86400;
    int minuteOfDay = static_cast<int>(local % 86400) / 60;
    // 1970-01-01 was a Thursday.
    return {SchedulerService::CivilFromDays(days), static_cast<int>((days + 3) % 7), minuteOfDay / 60,
            minuteOfDay % 60};
}

// A generated rule: how the wizard shapes it, and, independently of the scheduler's reading, which
// local minutes it means.
struct GeneratedRule {
    RuleShape shape;
    std::function<bool(const LocalMinute&)> matches;
};

class RuleGenerator {
public:
    explicit RuleGenerator(std::uint32_t seed) : random_(seed) {}

    GeneratedRule Next() {
        const int quarter = Pick({0, 15, 30, 45});
        switch (Pick({0, 1, 2, 3, 4, 5, 6, 7})) {
        case 0: {
            const int step = Pick({15, 30});
            return {[=](auto& rule) { rule.SetEveryNMinutes(step); },
                    [=](const LocalMinute& at) { return at.minute % step == 0; }};
        }
        case 1:
            return {[=](auto& rule) { rule.SetHourlyAt(quarter); },
                    [=](const LocalMinute& at) { return at.minute == quarter; }};
        case 2: {
            const int step = Pick({2, 3});
            const int from = Pick({0, 3, 6});
            const int to = Pick({14, 18, 23});
            return {[=](auto& rule) { rule.SetEveryNHours(quarter, step, from, to); },
                    [=](const LocalMinute& at) {
                        return at.minute == quarter && at.hour >= from && at.hour <= to &&
                               (at.hour - from) % step == 0;
                    }};
        }
        case 3: { // an hour range past midnight
            const int from = Pick({20, 22});
            const int to = Pick({2, 4});
            return {[=](auto& rule) { rule.SetEveryNHours(quarter, 1, from, to); },
                    [=](const LocalMinute& at) {
                        return at.minute == quarter && (at.hour >= from || at.hour <= to);
                    }};
        }
        case 4: { // daily on some weekdays, Wednesday (the simulated day) or not
            const int hour = Pick({1, 7, 12, 19});
            const bool wednesday = Pick({0, 1}) == 1;
            return {[=](auto& rule) {
                        rule.SetDailyAt(hour, quarter);
                        rule.SetWednesday(wednesday);
                        rule.SetSunday(false);
                    },
                    [=](const LocalMinute& at) {
                        return at.hour == hour && at.minute == quarter && at.weekday != 6 &&
                               (at.weekday != 2 || wednesday);
                    }};
        }
        case 5: {
            const int hour = Pick({0, 9, 16, 23});
            return {[=](auto& rule) { rule.SetOneOff(2030, 6, 5, hour, quarter); },
                    [=](const LocalMinute& at) {
                        return at.date.year == 2030 && at.date.month == 6 && at.date.day == 5 &&
                               at.hour == hour && at.minute == quarter;
                    }};
        }
        case 6: {
            const int hour = Pick({5, 13});
            return {[=](auto& rule) { rule.SetMonthly(5, hour, quarter); },
                    [=](const LocalMinute& at) {
                        return at.date.day == 5 && at.hour == hour && at.minute == quarter;
                    }};
        }
        default: {
            const int hour = Pick({8, 21});
            return {[=](auto& rule) { rule.SetYearly(6, 5, hour, quarter); },
                    [=](const LocalMinute& at) {
                        return at.date.month == 6 && at.date.day == 5 && at.hour == hour &&
                               at.minute == quarter;
                    }};
        }
        }
    }

    int Pick(std::initializer_list<int> choices) {
        std::uniform_int_distribution<size_t> index(0, choices.size() - 1);
        return *(choices.begin() + index(random_));
    }
    std::mt19937& Random() { return random_; }

private:
    std::mt19937 random_;
};

using Occurrence = std::pair<std::string, std::int64_t>; // rule id, time

class SchedulerChecker : public SchedulerFixture {
protected:
    std::int64_t Scalar(const char* sql) {
        SqlStatement query(*mainReader, sql);
        query.Step();
        return query.IsNull(0) ? -1 : query.Int64(0);
    }
    bool AnyRunOpen() {
        return Scalar("SELECT COUNT(*) FROM JobInstances WHERE JobInstanceStatus IN (5,6,9)") > 0;
    }
    // The runs still open and the occurrences up to `until` still waiting, read in one statement:
    // one snapshot of the database. Read apart, a claim committed between the two reads would hide
    // an occurrence from both (no longer waiting, its run not yet seen open).
    std::int64_t OpenOrWaitingUpTo(std::int64_t until) {
        const std::string sql =
            "SELECT (SELECT COUNT(*) FROM JobInstances WHERE JobInstanceStatus IN (5,6,9)) + "
            "(SELECT COUNT(*) FROM ExpandedScheduledItems WHERE Status IN (0,4) AND OccurrenceDateTime<=" +
            std::to_string(until) + ")";
        return Scalar(sql.c_str());
    }
    // The earliest occurrence still to start, due or not; -1 when there is none.
    std::int64_t EarliestWaiting() {
        return Scalar("SELECT MIN(OccurrenceDateTime) FROM ExpandedScheduledItems WHERE Status IN (0,4)");
    }
    std::map<std::string, std::string> RuleIdsByDescription() {
        SqlStatement query(*mainReader, "SELECT Description,ScheduledItemID FROM ScheduledItems");
        std::map<std::string, std::string> ids;
        while (query.Step()) {
            ids[query.Text(0)] = query.Text(1);
        }
        return ids;
    }
    // Cancels, as the Scheduled Jobs view does, a pending occurrence at least ten minutes ahead and
    // before `end`.
    void CancelOneAhead(std::int64_t now, std::int64_t end, std::mt19937& random,
                        std::set<Occurrence>& cancelled) {
        SqlStatement query(*mainReader,
                           "SELECT ExpandedScheduledItemID,ScheduledItemID,OccurrenceDateTime FROM "
                           "ExpandedScheduledItems WHERE Status=0 AND OccurrenceDateTime>? AND "
                           "OccurrenceDateTime<=? ORDER BY ExpandedKey");
        query.Bind(1, now + 600).Bind(2, end);
        std::vector<std::pair<std::string, Occurrence>> candidates;
        while (query.Step()) {
            candidates.push_back({query.Text(0), {query.Text(1), query.Int64(2)}});
        }
        if (candidates.empty()) {
            return;
        }
        const auto& [id, occurrence] =
            candidates[std::uniform_int_distribution<size_t>(0, candidates.size() - 1)(random)];
        CancelOccurrence(id);
        cancelled.insert(occurrence);
    }
};

TEST_F(SchedulerChecker, EveryDueOccurrenceOfASimulatedDayRunsOnceOnTimeAndNothingElseRuns) {
    const std::uint32_t seed = 20300605;
    RecordProperty("seed", static_cast<int>(seed));
    RuleGenerator generator(seed);

    // The jobs: each appends one mark to a file of its own per run, so that runs are counted by what
    // they did as well as by what the database says.
    std::map<std::string, GeneratedRule> rules;   // by description
    std::map<std::string, std::string> markFiles; // by job id
    for (int job = 0; job < kJobs; ++job) {
        std::vector<RuleShape> shapes;
        for (int count = generator.Pick({1, 2}); count > 0; --count) {
            GeneratedRule rule = generator.Next();
            const std::string description = "rule " + std::to_string(rules.size());
            shapes.push_back([shape = rule.shape, description](Scheduler::Db::ScheduledItem& item) {
                shape(item);
                item.SetDescription(Utf8ToWide(description));
            });
            rules.emplace(description, rule);
        }
        const std::string markFile = folder / ("marks-" + std::to_string(job));
        const std::string script = "File.AppendUTF8(\"" + markFile + "\", \"x\")\r\n";
        markFiles[AddJob("Job " + std::to_string(job), script, shapes)] = markFile;
    }

    // The local day 2030-06-05 (a Wednesday), from five minutes before its start.
    const std::int64_t dayStart = UtcSeconds(2030, 6, 5, 0, 0) - kZoneOffset;
    const std::int64_t start = dayStart - 300;
    const std::int64_t end = dayStart + 86400;
    const FixedOffsetZone zone(kZoneOffset);
    auto clock = std::make_shared<AcceleratedClock>(start, kClockFactor);
    StartScheduler(clock, zone);
    ASSERT_TRUE(Eventually([&] { return EarliestWaiting() >= 0; })) << "nothing was planned";

    std::set<Occurrence> cancelled;
    int jumps = 0;
    while (clock->Now() < end) {
        if (AnyRunOpen()) {
            clock->Stop();
            ASSERT_TRUE(Eventually([&] { return !AnyRunOpen(); }, 120s)) << "a run never ended";
            clock->Resume();
        }
        const std::int64_t now = clock->Now();
        const std::int64_t next = EarliestWaiting();
        if (next < 0 || next - kLead > now) {
            if (static_cast<int>(cancelled.size()) < kCancels && ++jumps % 7 == 0) {
                CancelOneAhead(now, end, generator.Random(), cancelled);
            }
            // The clock waits at the due time until the scheduler has started what is due: a
            // machine too busy to give the scheduler (or this loop) a processor for a while makes
            // the day last longer, not its runs late.
            const std::int64_t target = std::min(next < 0 ? end : next, end);
            clock->HoldAt(target);
            clock->JumpTo(target - kLead);
            scheduler->Wake();
        } else if (next <= now) {
            ASSERT_TRUE(Eventually([&] { return AnyRunOpen() || EarliestWaiting() != next; }, 120s))
                << "the occurrences due at " << next << " never started";
        }
        std::this_thread::sleep_for(5ms);
    }
    clock->Stop();
    const std::int64_t stop = clock->Now();
    ASSERT_TRUE(Eventually([&] { return OpenOrWaitingUpTo(stop) == 0; }));
    StopScheduler();

    // What should have run: every minute of the rules after the start, up to where the clock stopped,
    // but the cancelled ones.
    std::map<std::string, std::string> ruleIds = RuleIdsByDescription();
    std::set<Occurrence> due;
    for (std::int64_t minute = start - start % 60 + 60; minute <= stop; minute += 60) {
        for (const auto& [description, rule] : rules) {
            if (rule.matches(LocalMinuteOf(minute))) {
                due.insert({ruleIds.at(description), minute});
            }
        }
    }
    for (const Occurrence& occurrence : cancelled) {
        EXPECT_EQ(due.erase(occurrence), 1u) << "a cancelled occurrence was not due";
    }

    std::map<std::string, int> runsByJob;
    std::set<Occurrence> ran;
    SqlStatement query(*mainReader,
                       "SELECT e.ScheduledItemID,e.OccurrenceDateTime,e.InvokedDateTime,e.Status,"
                       "r.JobInstanceStatus,r.JobID FROM ExpandedScheduledItems e JOIN JobInstances r ON "
                       "r.JobInstanceID=e.JobInstanceID");
    while (query.Step()) {
        const Occurrence occurrence{query.Text(0), query.Int64(1)};
        const std::int64_t lateness = query.Int64(2) - occurrence.second;
        EXPECT_TRUE(due.count(occurrence))
            << "ran without being due: " << occurrence.first << " at " << occurrence.second;
        EXPECT_TRUE(ran.insert(occurrence).second)
            << "ran twice: " << occurrence.first << " at " << occurrence.second;
        EXPECT_GE(lateness, 0) << "ran early";
        EXPECT_LE(lateness, kLateness) << occurrence.first << " at " << occurrence.second;
        EXPECT_EQ(query.Int(3), 1);
        EXPECT_EQ(query.Int(4), 1);
        ++runsByJob[query.Text(5)];
    }
    for (const Occurrence& occurrence : due) {
        EXPECT_TRUE(ran.count(occurrence))
            << "never ran: " << occurrence.first << " at " << occurrence.second;
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM JobInstances"), static_cast<std::int64_t>(ran.size()));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ExpandedScheduledItems WHERE Status=8"), 0)
        << "missed occurrences";
    for (const Occurrence& occurrence : cancelled) {
        SqlStatement row(*mainReader, "SELECT Status,JobInstanceID FROM ExpandedScheduledItems WHERE "
                                      "ScheduledItemID=? AND OccurrenceDateTime=?");
        ASSERT_TRUE(row.Bind(1, occurrence.first).Bind(2, occurrence.second).Step());
        EXPECT_EQ(row.Int(0), 7);
        EXPECT_TRUE(row.IsNull(1));
    }
    for (const auto& [jobId, markFile] : markFiles) {
        EXPECT_EQ(TempFolder::Read(markFile).size(), static_cast<size_t>(runsByJob[jobId])) << markFile;
    }
    std::vector<StoredLogEntry> log = SchedulerLog();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const StoredLogEntry& entry) { return entry.type == "Error"; }),
              0);
    EXPECT_GT(ran.size(), 100u) << "the generated day should keep the scheduler busy";
    EXPECT_EQ(static_cast<int>(cancelled.size()), kCancels);
    RecordProperty("runs", static_cast<int>(ran.size()));
}

} // namespace
