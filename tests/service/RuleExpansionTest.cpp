/*
 * Checks NextOccurrences against table-driven cases. Helper functions build ScheduleRule values
 * the way the wizard shapes each rule kind. A parameterised test sets the process time zone,
 * expands a rule from a given local instant and compares the results as local text with offsets.
 * One suite covers each rule kind and the edge cases of its units (leap days, short months, steps,
 * ranges that wrap past midnight), and a second covers clock changes in three zones and a day
 * skipped at the date line. Two plain tests cover rules that allow nothing and rare dates decades
 * ahead.
 */
#include "service/schedule/RuleExpansion.h"

#include "LocalTimeText.h"
#include "ScopedTimeZone.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace SchedulerService;

namespace {

// Rules shaped as the scheduling wizard writes them, one per kind.
ScheduleRule Fixed(int year, int month, int day, int hour, int minute) {
    // Each unit becomes the one-value range {v, v, 0}. The other helpers pass -1 for a unit they
    // leave free: Yearly(2, 29, 12, 0) has year -1 and is expected to run in 2024 and 2028.
    ScheduleRule rule;
    rule.year = {year, year, 0};
    rule.month = {month, month, 0};
    rule.day = {day, day, 0};
    rule.hour = {hour, hour, 0};
    rule.minute = {minute, minute, 0};
    return rule;
}
ScheduleRule OneOff(int year, int month, int day, int hour, int minute) {
    return Fixed(year, month, day, hour, minute);
}
ScheduleRule Yearly(int month, int day, int hour, int minute) {
    return Fixed(-1, month, day, hour, minute);
}
ScheduleRule Monthly(int day, int hour, int minute) {
    return Fixed(-1, -1, day, hour, minute);
}
ScheduleRule DailyAt(int hour, int minute) {
    return Fixed(-1, -1, -1, hour, minute);
}
ScheduleRule HourlyAt(int minute) {
    return Fixed(-1, -1, -1, -1, minute);
}
// The hour is replaced by a stepped range. A fromHour above toHour wraps past midnight, so
// EveryNHours(0, 2, 22, 2) is expected to give 22:00, 00:00 and 02:00.
ScheduleRule EveryNHours(int minute, int step, int fromHour, int toHour) {
    ScheduleRule rule = Fixed(-1, -1, -1, -1, minute);
    rule.hour = {fromHour, toHour, step};
    return rule;
}
// Minutes run 0..59 stepped by step. The cases expect step 0 to give every minute and a negative
// step to give nothing.
ScheduleRule EveryNMinutes(int step) {
    ScheduleRule rule = Fixed(-1, -1, -1, -1, -1);
    rule.minute = {0, 59, step};
    return rule;
}

// Weekday flags from seven letters Monday first, "-" for a cleared one: "MTWTF--".
ScheduleRule On(ScheduleRule rule, const std::string& days) {
    // days must hold at least seven characters. Index 0 is Monday and index 6 is Sunday, and any
    // character other than '-' sets the flag.
    for (std::size_t i = 0; i < 7; ++i) {
        rule.weekdays[i] = days[i] != '-';
    }
    return rule;
}

// Overrides a single unit through a pointer to member, so a case can start from a wizard shape and
// change just one unit, as in With(Monthly(25, 9, 0), &ScheduleRule::day, {25, 40, 5}).
ScheduleRule With(ScheduleRule rule, RuleUnit ScheduleRule::*unit, RuleUnit value) {
    rule.*unit = value;
    return rule;
}

// One table row. after is the local instant the expansion starts from, count is how many
// occurrences are asked for, and expected is the local texts in order. When the rule runs out,
// expected holds fewer than count: a one-off asks for three and gets one.
struct ExpansionCase {
    std::string name;
    ScheduleRule rule;
    std::string after;
    std::size_t count;
    std::vector<std::string> expected;
    // Rows for other zones name their zone as the last field.
    std::string zone = "Europe/Berlin";
};

// Prints only the name, so a failing row is reported by name rather than as raw bytes.
std::ostream& operator<<(std::ostream& out, const ExpansionCase& c) {
    return out << c.name;
}

class RuleExpansion : public testing::TestWithParam<ExpansionCase> {};

TEST_P(RuleExpansion, GivesTheNextOccurrencesInLocalTime) {
    const ExpansionCase& c = GetParam();
    ScopedTimeZone zone(c.zone);
    std::vector<std::string> occurrences;
    // Each instant is turned back into local text with its offset, so two runs at the same wall
    // time on a repeated hour stay apart, as 02:30 +02 and 02:30 +01.
    for (std::int64_t instant : NextOccurrences(c.rule, InstantOf(c.after), c.count, SystemTimeZone())) {
        occurrences.push_back(LocalTextOf(instant));
    }
    EXPECT_EQ(occurrences, c.expected);
}

// Results come strictly after the start: YearlyStrictlyAfterNow starts exactly at 2024-03-01 18:00
// and expects 2025 first. A range ending outside its unit keeps its valid values: days 25..40 by 5
// give 25 and 30 in April, then 25 May, since April 35 does not exist. Years 2024..2030 by 3 give
// 2024, 2027 and 2030; 2024 is already past, so five are asked for and two come back.
INSTANTIATE_TEST_SUITE_P(
    RuleKinds, RuleExpansion,
    testing::Values(
        ExpansionCase{"OneOffRunsOnce",
                      OneOff(2024, 7, 14, 9, 30),
                      "2024-01-01 00:00 +01",
                      3,
                      {"2024-07-14 09:30 +02"}},
        ExpansionCase{"OneOffInThePastNeverRuns", OneOff(2023, 7, 14, 9, 30), "2024-01-01 00:00 +01", 3, {}},
        ExpansionCase{"YearlyStrictlyAfterNow",
                      Yearly(3, 1, 18, 0),
                      "2024-03-01 18:00 +01",
                      2,
                      {"2025-03-01 18:00 +01", "2026-03-01 18:00 +01"}},
        ExpansionCase{"Yearly29FebruaryOnlyInLeapYears",
                      Yearly(2, 29, 12, 0),
                      "2023-01-01 00:00 +01",
                      2,
                      {"2024-02-29 12:00 +01", "2028-02-29 12:00 +01"}},
        ExpansionCase{"Monthly31stSkipsShorterMonths",
                      Monthly(31, 8, 0),
                      "2024-04-01 00:00 +02",
                      3,
                      {"2024-05-31 08:00 +02", "2024-07-31 08:00 +02", "2024-08-31 08:00 +02"}},
        ExpansionCase{"DailyAtOnWorkingDays",
                      On(DailyAt(7, 45), "MTWTF--"),
                      "2024-05-10 08:00 +02",
                      3,
                      {"2024-05-13 07:45 +02", "2024-05-14 07:45 +02", "2024-05-15 07:45 +02"}},
        ExpansionCase{"DailyAtOnSundaysOnly",
                      On(DailyAt(7, 45), "------S"),
                      "2024-05-10 08:00 +02",
                      2,
                      {"2024-05-12 07:45 +02", "2024-05-19 07:45 +02"}},
        ExpansionCase{"HourlyAtCrossesMidnight",
                      HourlyAt(5),
                      "2024-05-10 22:10 +02",
                      3,
                      {"2024-05-10 23:05 +02", "2024-05-11 00:05 +02", "2024-05-11 01:05 +02"}},
        ExpansionCase{"EveryNHoursWithinTheRange",
                      EveryNHours(30, 2, 8, 18),
                      "2024-05-10 17:00 +02",
                      3,
                      {"2024-05-10 18:30 +02", "2024-05-11 08:30 +02", "2024-05-11 10:30 +02"}},
        ExpansionCase{
            "EveryNHoursWrapsPastMidnight",
            EveryNHours(0, 2, 22, 2),
            "2024-05-10 12:00 +02",
            4,
            {"2024-05-10 22:00 +02", "2024-05-11 00:00 +02", "2024-05-11 02:00 +02", "2024-05-11 22:00 +02"}},
        ExpansionCase{
            "EveryNMinutes",
            EveryNMinutes(15),
            "2024-05-10 10:07 +02",
            4,
            {"2024-05-10 10:15 +02", "2024-05-10 10:30 +02", "2024-05-10 10:45 +02", "2024-05-10 11:00 +02"}},
        ExpansionCase{"EveryNMinutesWithStepZeroRunsEveryMinute",
                      EveryNMinutes(0),
                      "2024-05-10 10:07 +02",
                      2,
                      {"2024-05-10 10:08 +02", "2024-05-10 10:09 +02"}},
        ExpansionCase{
            "RangeWithStepZeroTakesEveryValue",
            EveryNHours(0, 0, 3, 5),
            "2024-05-10 00:00 +02",
            4,
            {"2024-05-10 03:00 +02", "2024-05-10 04:00 +02", "2024-05-10 05:00 +02", "2024-05-11 03:00 +02"}},
        ExpansionCase{
            "DayRangeWithStepInFebruary",
            With(Yearly(2, 1, 12, 0), &ScheduleRule::day, {1, 31, 10}),
            "2024-01-01 00:00 +01",
            4,
            {"2024-02-01 12:00 +01", "2024-02-11 12:00 +01", "2024-02-21 12:00 +01", "2025-02-01 12:00 +01"}},
        ExpansionCase{"FreeUnitWithStepCountsFromItsFirstValue",
                      With(DailyAt(6, 0), &ScheduleRule::day, {-1, -1, 10}),
                      "2024-04-01 12:00 +02",
                      3,
                      {"2024-04-11 06:00 +02", "2024-04-21 06:00 +02", "2024-05-01 06:00 +02"}},
        ExpansionCase{"RangeEndingOutsideTheUnitKeepsItsValidValues",
                      With(Monthly(25, 9, 0), &ScheduleRule::day, {25, 40, 5}),
                      "2024-04-01 00:00 +02",
                      3,
                      {"2024-04-25 09:00 +02", "2024-04-30 09:00 +02", "2024-05-25 09:00 +02"}},
        ExpansionCase{"YearRangeWithStepEnds",
                      With(Yearly(1, 1, 0, 0), &ScheduleRule::year, {2024, 2030, 3}),
                      "2024-06-01 00:00 +02",
                      5,
                      {"2027-01-01 00:00 +01", "2030-01-01 00:00 +01"}}),
    [](const testing::TestParamInfo<ExpansionCase>& info) { return info.param.name; });

// Europe/Berlin sets its clocks from 02:00 to 03:00 on 2024-03-31 and from 03:00 back to 02:00 on
// 2024-10-27.
INSTANTIATE_TEST_SUITE_P(
    ClockChanges, RuleExpansion,
    testing::Values(
        ExpansionCase{"SkippedFixedTimeRunsAtTheChange",
                      DailyAt(2, 30),
                      "2024-03-30 12:00 +01",
                      2,
                      {"2024-03-31 03:00 +02", "2024-04-01 02:30 +02"}},
        ExpansionCase{"SkippedTimeMeetingTheNextRunsOnce",
                      EveryNHours(0, 1, 1, 4),
                      "2024-03-31 00:00 +01",
                      3,
                      {"2024-03-31 01:00 +01", "2024-03-31 03:00 +02", "2024-03-31 04:00 +02"}},
        ExpansionCase{"HourlyFollowsTheClockInSpring",
                      HourlyAt(30),
                      "2024-03-31 01:00 +01",
                      2,
                      {"2024-03-31 01:30 +01", "2024-03-31 03:30 +02"}},
        ExpansionCase{"EveryNMinutesFollowsTheClockInSpring",
                      EveryNMinutes(30),
                      "2024-03-31 01:15 +01",
                      3,
                      {"2024-03-31 01:30 +01", "2024-03-31 03:00 +02", "2024-03-31 03:30 +02"}},
        ExpansionCase{"RepeatedFixedTimeRunsOnce",
                      DailyAt(2, 30),
                      "2024-10-26 12:00 +02",
                      2,
                      {"2024-10-27 02:30 +02", "2024-10-28 02:30 +01"}},
        ExpansionCase{"RepeatedTimeAlreadyRunIsNotRunAgain",
                      DailyAt(2, 45),
                      "2024-10-27 02:10 +01",
                      1,
                      {"2024-10-28 02:45 +01"}},
        ExpansionCase{
            "HourlyRunsBothPassesInAutumn",
            HourlyAt(30),
            "2024-10-27 01:00 +02",
            4,
            {"2024-10-27 01:30 +02", "2024-10-27 02:30 +02", "2024-10-27 02:30 +01", "2024-10-27 03:30 +01"}},
        // Lord Howe Island moves its clocks by half an hour, at 02:00 in spring and autumn.
        ExpansionCase{"HalfHourChangeInSpring",
                      DailyAt(2, 15),
                      "2024-10-05 12:00 +1030",
                      2,
                      {"2024-10-06 02:30 +11", "2024-10-07 02:15 +11"},
                      "Australia/Lord_Howe"},
        ExpansionCase{"HalfHourChangeInAutumn",
                      DailyAt(1, 45),
                      "2024-04-06 12:00 +11",
                      2,
                      {"2024-04-07 01:45 +11", "2024-04-08 01:45 +1030"},
                      "Australia/Lord_Howe"},
        // Santiago changes at midnight: 2024-09-08 starts at 01:00, 23:00 of 2024-04-06 comes twice.
        ExpansionCase{"SkippedMidnight",
                      DailyAt(0, 30),
                      "2024-09-07 12:00 -04",
                      2,
                      {"2024-09-08 01:00 -03", "2024-09-09 00:30 -03"},
                      "America/Santiago"},
        ExpansionCase{"RepeatedLastHourOfTheDay",
                      DailyAt(23, 30),
                      "2024-04-06 12:00 -03",
                      2,
                      {"2024-04-06 23:30 -03", "2024-04-07 23:30 -04"},
                      "America/Santiago"},
        // Samoa skipped 2011-12-30 when it moved across the date line: a correction, not made up.
        ExpansionCase{"DaySkippedByAZoneChangeIsNotMadeUp",
                      DailyAt(12, 0),
                      "2011-12-29 13:00 -10",
                      1,
                      {"2011-12-31 12:00 +14"},
                      "Pacific/Apia"}),
    [](const testing::TestParamInfo<ExpansionCase>& info) { return info.param.name; });

// Each rule asks for a value no unit can take, an impossible date, a negative step, no weekday, or
// a backward or out-of-range span. Each is expected to give no occurrence even when three are
// asked for.
TEST(RuleExpansionLimits, RulesThatAllowNothingGiveNoOccurrence) {
    ScopedTimeZone zone("Europe/Berlin");
    const std::vector<std::pair<std::string, ScheduleRule>> rules = {
        {"minute 75", HourlyAt(75)},
        {"hour 24", DailyAt(24, 0)},
        {"day 32", Monthly(32, 0, 0)},
        {"month 13", Yearly(13, 1, 0, 0)},
        {"month 0", Yearly(0, 1, 0, 0)},
        {"30 February", Yearly(2, 30, 0, 0)},
        {"negative step", EveryNMinutes(-5)},
        {"no weekday", On(DailyAt(8, 0), "-------")},
        {"minute range backwards", With(HourlyAt(0), &ScheduleRule::minute, {50, 10, 0})},
        {"wrapped hours out of range", EveryNHours(0, 1, 30, 2)},
    };
    // what is streamed after the check so that a failure names the rule.
    for (const auto& [what, rule] : rules) {
        EXPECT_TRUE(NextOccurrences(rule, InstantOf("2024-01-01 00:00 +01"), 3, SystemTimeZone()).empty())
            << what;
    }
}

// A Monday 29 February is expected in 2044 and then 2072, so the search has to reach decades past
// the start.
TEST(RuleExpansionLimits, RareDatesAreFoundAcrossCenturies) {
    ScopedTimeZone zone("Europe/Berlin");
    // 29 February falls on a Monday once in 28 years or so; the search covers 401 allowed years.
    ScheduleRule leapMonday = On(Yearly(2, 29, 9, 0), "M------");
    std::vector<std::string> found;
    for (std::int64_t instant :
         NextOccurrences(leapMonday, InstantOf("2024-03-01 00:00 +01"), 2, SystemTimeZone())) {
        found.push_back(LocalTextOf(instant));
    }
    EXPECT_EQ(found, (std::vector<std::string>{"2044-02-29 09:00 +01", "2072-02-29 09:00 +01"}));
    // A count of zero gives nothing, even for a rule that does have occurrences.
    EXPECT_TRUE(NextOccurrences(leapMonday, InstantOf("2024-03-01 00:00 +01"), 0, SystemTimeZone()).empty());
}

} // namespace
