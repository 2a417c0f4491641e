// The rules and descriptions that the scheduling wizard writes.
#include "scheduler_ui/properties/ScheduleRules.h"

#include <gtest/gtest.h>

namespace {

using Scheduler::Db::ScheduledItem;

// Start, end and step of one unit.
struct Unit {
    // The three fields of one unit of a rule, as UnitOf reads them.
    int32_t start, end, step;
    bool operator==(const Unit& other) const {
        return start == other.start && end == other.end && step == other.step;
    }
};

// Reads the unit's fields by name: for "Hour" these are HourStart, HourEnd and HourRecurrenceStep.
Unit UnitOf(const ScheduledItem& item, const std::u16string& name) {
    return {item.GetFieldInt(name + u"Start"), item.GetFieldInt(name + u"End"),
            item.GetFieldInt(name + u"RecurrenceStep")};
}

// Checks the five units in order, from year to minute.
void ExpectUnits(const ScheduledItem& item, Unit year, Unit month, Unit day, Unit hour, Unit minute) {
    EXPECT_TRUE(UnitOf(item, u"Year") == year);
    EXPECT_TRUE(UnitOf(item, u"Month") == month);
    EXPECT_TRUE(UnitOf(item, u"Day") == day);
    EXPECT_TRUE(UnitOf(item, u"Hour") == hour);
    EXPECT_TRUE(UnitOf(item, u"Minute") == minute);
}

// A unit the rule leaves open: start and end are -1 and there is no step.
const Unit kAny{-1, -1, 0};
// All seven weekdays set, in the order that ReadWeekdays and WriteWeekdays use.
const ScheduleRules::Weekdays kAllDays{true, true, true, true, true, true, true};

TEST(ScheduleRulesTest, OneOffFixesEveryUnitAndEveryWeekday) {
    ScheduledItem item;
    // Every weekday is cleared first, to show that WriteOneOff sets all seven again.
    ScheduleRules::WriteWeekdays(item, {false, false, false, false, false, false, false});
    ScheduleRules::WriteOneOff(item, 2013, 3, 5, 14, 30);
    EXPECT_EQ(item.GetDescription(), u"Only once at 2013-03-05 14:30");
    // Each unit is fixed at a single value with step 0.
    ExpectUnits(item, {2013, 2013, 0}, {3, 3, 0}, {5, 5, 0}, {14, 14, 0}, {30, 30, 0});
    EXPECT_EQ(ScheduleRules::ReadWeekdays(item), kAllDays);
    EXPECT_TRUE(item.IsOneOff());
}

TEST(ScheduleRulesTest, MonthlyAndYearlyDescriptionsName) {
    // The day picks the ordinal suffix: 21 gives st, 22 nd and 23 rd, while 11 and 12 take th like
    // other days; -1 is written as "-1th", and only for it is IsMonthly not required.
    struct Case {
        int32_t day;
        const char16_t* text;
    } monthly[] = {{11, u"Each 11th of the month at 07:00"}, {21, u"Each 21st of the month at 07:00"},
                   {22, u"Each 22nd of the month at 07:00"}, {23, u"Each 23rd of the month at 07:00"},
                   {12, u"Each 12th of the month at 07:00"}, {-1, u"Each -1th of the month at 07:00"}};
    for (const Case& c : monthly) {
        ScheduledItem item;
        ScheduleRules::WriteMonthly(item, c.day, 7, 0);
        EXPECT_EQ(item.GetDescription(), c.text);
        EXPECT_TRUE(item.IsMonthly() || c.day < 0);
    }
    ScheduledItem monthlyItem;
    ScheduleRules::WriteMonthly(monthlyItem, 22, 9, 5);
    // A monthly rule leaves year and month open and fixes day, hour and minute.
    ExpectUnits(monthlyItem, kAny, kAny, {22, 22, 0}, {9, 9, 0}, {5, 5, 0});

    ScheduledItem yearly;
    // The arguments are month, day, hour and minute, and the month is written as its three-letter
    // name.
    ScheduleRules::WriteYearly(yearly, 12, 12, 0, 0);
    EXPECT_EQ(yearly.GetDescription(), u"Each year Dec 12th at 00:00");
    ExpectUnits(yearly, kAny, {12, 12, 0}, {12, 12, 0}, {0, 0, 0}, {0, 0, 0});
    EXPECT_TRUE(yearly.IsYearly());
    // Writing again on the same item replaces both the rule and its description.
    ScheduleRules::WriteYearly(yearly, 3, 1, 18, 0);
    EXPECT_EQ(yearly.GetDescription(), u"Each year Mar 1st at 18:00");
    // Month 13 has no abbreviation, so an empty string comes back.
    EXPECT_EQ(ScheduleRules::MonthAbbreviation(13), u"");
}

TEST(ScheduleRulesTest, DailyRulesLeaveTheWeekdaysToTheWeekdaysPage) {
    ScheduledItem item;
    // The weekdays set here must survive all five daily writes below, as the last check shows.
    ScheduleRules::WriteWeekdays(item, {true, true, true, true, true, false, false});

    ScheduleRules::WriteDailyAt(item, 7, 45);
    EXPECT_EQ(item.GetDescription(), u"Once a day at 07:45");
    ExpectUnits(item, kAny, kAny, kAny, {7, 7, 0}, {45, 45, 0});
    EXPECT_TRUE(item.IsDailyAt());

    ScheduleRules::WriteHourlyAt(item, 5);
    EXPECT_EQ(item.GetDescription(), u"Each hour at 05 minute");
    ExpectUnits(item, kAny, kAny, kAny, kAny, {5, 5, 0});
    EXPECT_TRUE(item.IsHourlyAt());

    // The arguments are minute, step, first hour and last hour: 30, 2, 8 and 18 make the hour unit
    // {8, 18, 2}, and the description pads the numbers to two digits.
    ScheduleRules::WriteEveryNHours(item, 30, 2, 8, 18);
    EXPECT_EQ(item.GetDescription(), u"Each 02 hour(s) between 08 and 18 hours at 30 minute");
    ExpectUnits(item, kAny, kAny, kAny, {8, 18, 2}, {30, 30, 0});
    EXPECT_TRUE(item.IsEveryNHours());

    // Every five minutes means minutes 0 to 59 with step 5, the same form that WriteEveryNMinutes
    // gives for 15.
    ScheduleRules::WriteEveryFiveMinutes(item);
    EXPECT_EQ(item.GetDescription(), u"Each 5 minutes");
    ExpectUnits(item, kAny, kAny, kAny, kAny, {0, 59, 5});

    ScheduleRules::WriteEveryNMinutes(item, 15);
    EXPECT_EQ(item.GetDescription(), u"Each 15 minute(s)");
    ExpectUnits(item, kAny, kAny, kAny, kAny, {0, 59, 15});
    EXPECT_TRUE(item.IsEveryNMinutes());

    EXPECT_EQ(ScheduleRules::ReadWeekdays(item),
              (ScheduleRules::Weekdays{true, true, true, true, true, false, false}));
}

TEST(ScheduleRulesTest, CopyRuleTakesTheRuleAndKeepsTheTargetsIdentity) {
    ScheduledItem from;
    ScheduleRules::WriteEveryNHours(from, 15, 3, 6, 21);
    ScheduleRules::WriteWeekdays(from, {false, true, false, true, false, true, false});
    ScheduledItem to;
    // The target gets its own id, job id and inactive flag, plus a one-off rule that the copy must
    // replace.
    to.SetField(u"ScheduledItemID", u"KEEP");
    to.SetField(u"JobID", u"JOB");
    to.SetIsActive(false);
    ScheduleRules::WriteOneOff(to, 2020, 1, 1, 0, 0);
    // CopyRule takes the units, weekdays and description from the source but keeps those three
    // identity fields of the target.
    ScheduleRules::CopyRule(from, to);
    ExpectUnits(to, kAny, kAny, kAny, {6, 21, 3}, {15, 15, 0});
    EXPECT_EQ(ScheduleRules::ReadWeekdays(to), ScheduleRules::ReadWeekdays(from));
    EXPECT_EQ(to.GetDescription(), from.GetDescription());
    EXPECT_EQ(to.GetScheduledItemID(), u"KEEP");
    EXPECT_EQ(to.GetJobID(), u"JOB");
    EXPECT_FALSE(to.GetFieldBool(u"IsActive"));
}

} // namespace
