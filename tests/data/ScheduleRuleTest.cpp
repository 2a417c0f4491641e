/*
 * Tests ScheduledItem's schedule setters and kind tests. A rule is fifteen numbers, a start, end
 * and step for each of year, month, day, hour and minute, plus weekday flags. NumbersOf and
 * SetNumbers read and write the numbers in that fixed order. KindsOf collects the name of every
 * kind test the rule passes, so a rule matching two kinds would show as a longer list. The
 * parameterised suite applies each setter and checks the numbers, kinds and Monday flag. Further
 * tests cover a fresh rule and hand-made numbers no setter produces.
 */
#include "data/db/ScheduledItem.h"
#include "helpers/TextConversion.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>

using Scheduler::Db::ScheduledItem;

namespace {

// The fifteen numbers of a rule, year to minute, start, end and step each.
using Numbers = std::array<int32_t, 15>;

// For each unit k (year 0 through minute 4), index 3k holds the start, 3k+1 the end and 3k+2 the
// step.
Numbers NumbersOf(const ScheduledItem& rule) {
    return {rule.GetYearStart(),   rule.GetYearEnd(),   rule.GetYearRecurrenceStep(),
            rule.GetMonthStart(),  rule.GetMonthEnd(),  rule.GetMonthRecurrenceStep(),
            rule.GetDayStart(),    rule.GetDayEnd(),    rule.GetDayRecurrenceStep(),
            rule.GetHourStart(),   rule.GetHourEnd(),   rule.GetHourRecurrenceStep(),
            rule.GetMinuteStart(), rule.GetMinuteEnd(), rule.GetMinuteRecurrenceStep()};
}

// Uses the same index layout as NumbersOf. The comma operators only chain the calls, left to
// right.
void SetNumbers(ScheduledItem& rule, const Numbers& n) {
    rule.SetYearStart(n[0]), rule.SetYearEnd(n[1]), rule.SetYearRecurrenceStep(n[2]);
    rule.SetMonthStart(n[3]), rule.SetMonthEnd(n[4]), rule.SetMonthRecurrenceStep(n[5]);
    rule.SetDayStart(n[6]), rule.SetDayEnd(n[7]), rule.SetDayRecurrenceStep(n[8]);
    rule.SetHourStart(n[9]), rule.SetHourEnd(n[10]), rule.SetHourRecurrenceStep(n[11]);
    rule.SetMinuteStart(n[12]), rule.SetMinuteEnd(n[13]), rule.SetMinuteRecurrenceStep(n[14]);
}

// The names of the kind tests a rule passes.
std::vector<std::string> KindsOf(const ScheduledItem& rule) {
    // Pointers to const member functions let a single loop run all seven kind tests. Kinds are
    // reported in this fixed list order.
    std::vector<std::string> kinds;
    for (auto [name, test] : std::vector<std::pair<std::string, bool (ScheduledItem::*)() const>>{
             {"OneOff", &ScheduledItem::IsOneOff},
             {"Yearly", &ScheduledItem::IsYearly},
             {"Monthly", &ScheduledItem::IsMonthly},
             {"DailyAt", &ScheduledItem::IsDailyAt},
             {"HourlyAt", &ScheduledItem::IsHourlyAt},
             {"EveryNHours", &ScheduledItem::IsEveryNHours},
             {"EveryNMinutes", &ScheduledItem::IsEveryNMinutes}}) {
        if ((rule.*test)()) {
            kinds.push_back(name);
        }
    }
    return kinds;
}

// True only if all seven weekday flags equal value; it stops at the first mismatch.
bool AllWeekdays(const ScheduledItem& rule, bool value) {
    for (const char16_t* day :
         {u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday", u"Sunday"}) {
        if (rule.GetFieldBool(day) != value) {
            return false;
        }
    }
    return true;
}

// One setter call with its expected results. setsWeekdays is Monday's value after the setter,
// given that the test first sets Monday to false.
struct SetterCase {
    std::string name;
    std::function<void(ScheduledItem&)> apply;
    Numbers numbers;
    std::vector<std::string> kinds;
    bool setsWeekdays;
};

void PrintTo(const SetterCase& setter, std::ostream* out) {
    *out << setter.name;
}

class RuleSetters : public testing::TestWithParam<SetterCase> {};

// Used as both start and end of a free unit; the step of a free unit stays 0.
constexpr int32_t A = -1; // any

// The date setters (OneOff, Yearly, Monthly) turn Monday back to true, while the daily and shorter
// setters leave the false the test set. SetEveryNHours(5, 2, 8, 18) yields hours 8 to 18 in steps
// of 2, at minute 5. Two cases pass no kind: the same call with start 18 above end 8, and a
// one-off in year 0, whose numbers are stored anyway. SetEveryNMinutes(0) still fills minutes 0 to
// 59, but with step 0 it counts as HourlyAt.
INSTANTIATE_TEST_SUITE_P(Kinds, RuleSetters,
                         testing::Values(SetterCase{"OneOff",
                                                    [](ScheduledItem& r) { r.SetOneOff(2024, 2, 29, 0, 0); },
                                                    {2024, 2024, 0, 2, 2, 0, 29, 29, 0, 0, 0, 0, 0, 0, 0},
                                                    {"OneOff"},
                                                    true},
                                         SetterCase{"Yearly",
                                                    [](ScheduledItem& r) { r.SetYearly(12, 31, 23, 59); },
                                                    {A, A, 0, 12, 12, 0, 31, 31, 0, 23, 23, 0, 59, 59, 0},
                                                    {"Yearly"},
                                                    true},
                                         SetterCase{"Monthly",
                                                    [](ScheduledItem& r) { r.SetMonthly(1, 6, 15); },
                                                    {A, A, 0, A, A, 0, 1, 1, 0, 6, 6, 0, 15, 15, 0},
                                                    {"Monthly"},
                                                    true},
                                         SetterCase{"DailyAt",
                                                    [](ScheduledItem& r) { r.SetDailyAt(8, 30); },
                                                    {A, A, 0, A, A, 0, A, A, 0, 8, 8, 0, 30, 30, 0},
                                                    {"DailyAt"},
                                                    false},
                                         SetterCase{"HourlyAt",
                                                    [](ScheduledItem& r) { r.SetHourlyAt(45); },
                                                    {A, A, 0, A, A, 0, A, A, 0, A, A, 0, 45, 45, 0},
                                                    {"HourlyAt"},
                                                    false},
                                         SetterCase{"EveryNHours",
                                                    [](ScheduledItem& r) { r.SetEveryNHours(5, 2, 8, 18); },
                                                    {A, A, 0, A, A, 0, A, A, 0, 8, 18, 2, 5, 5, 0},
                                                    {"EveryNHours"},
                                                    false},
                                         SetterCase{"EveryNHoursBackwards",
                                                    [](ScheduledItem& r) { r.SetEveryNHours(5, 2, 18, 8); },
                                                    {A, A, 0, A, A, 0, A, A, 0, 18, 8, 2, 5, 5, 0},
                                                    {},
                                                    false},
                                         SetterCase{"EveryNMinutes",
                                                    [](ScheduledItem& r) { r.SetEveryNMinutes(15); },
                                                    {A, A, 0, A, A, 0, A, A, 0, A, A, 0, 0, 59, 15},
                                                    {"EveryNMinutes"},
                                                    false},
                                         // A step of 0 is no step: the minute end is not compared with the
                                         // start for the hourly kind.
                                         SetterCase{"EveryZeroMinutes",
                                                    [](ScheduledItem& r) { r.SetEveryNMinutes(0); },
                                                    {A, A, 0, A, A, 0, A, A, 0, A, A, 0, 0, 59, 0},
                                                    {"HourlyAt"},
                                                    false},
                                         SetterCase{"OneOffInYearZero",
                                                    [](ScheduledItem& r) { r.SetOneOff(0, 1, 1, 0, 0); },
                                                    {0, 0, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0},
                                                    {},
                                                    true}),
                         [](const testing::TestParamInfo<SetterCase>& info) { return info.param.name; });

TEST_P(RuleSetters, FillTheNumbersOfTheirKind) {
    ScheduledItem rule;
    rule.SetMonday(false); // the daily kinds keep the weekday flags they find
    // JobID and Description are set before the setter and must survive it, as must IsActive and
    // Sunday below.
    rule.SetField(u"JobID", u"job");
    rule.SetDescription(u"kept");
    GetParam().apply(rule);
    EXPECT_EQ(NumbersOf(rule), GetParam().numbers);
    EXPECT_EQ(KindsOf(rule), GetParam().kinds);
    EXPECT_EQ(rule.GetFieldBool(u"Monday"), GetParam().setsWeekdays);
    EXPECT_TRUE(rule.GetFieldBool(u"Sunday"));
    EXPECT_EQ(rule.GetJobID(), u"job");
    EXPECT_EQ(rule.GetDescription(), u"kept");
    EXPECT_TRUE(rule.GetFieldBool(u"IsActive"));
}

// A fresh rule holds A/A/0 for every unit, all weekdays true, IsActive true, LastOccurredDateTime
// 0, and 27 fields in all.
TEST(ScheduleRule, ANewRuleIsOfNoKind) {
    ScheduledItem rule;
    EXPECT_EQ(NumbersOf(rule), (Numbers{A, A, 0, A, A, 0, A, A, 0, A, A, 0, A, A, 0}));
    EXPECT_TRUE(KindsOf(rule).empty());
    EXPECT_TRUE(AllWeekdays(rule, true));
    EXPECT_TRUE(rule.GetFieldBool(u"IsActive"));
    EXPECT_EQ(rule.GetFieldInt64(u"LastOccurredDateTime"), 0);
    EXPECT_EQ(rule.GetFields().size(), 27u);
}

// The kind tests look only at the numbers, not at which setter wrote them. Hours 3 to 5 with step
// 0 still read as DailyAt. Minutes starting at 1 or ending at 58 with step 5 pass no kind. A year
// range of 2024 to 2025 is not a one-off.
TEST(ScheduleRule, KindTestsOfRulesNoSetterMakes) {
    struct Case {
        Numbers numbers;
        std::vector<std::string> kinds;
    };
    for (const Case& c : std::vector<Case>{
             {{A, A, 0, A, A, 0, A, A, 0, 3, 5, 0, 0, 0, 0}, {"DailyAt"}},   // an hour range without step
             {{A, A, 0, A, A, 0, A, A, 0, 3, 3, 0, 50, 10, 0}, {"DailyAt"}}, // minute end below its start
             {{A, A, 0, A, A, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0}, {"Monthly"}},
             {{A, A, 0, A, A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}},              // day 0
             {{A, A, 0, A, A, 0, A, A, 0, 8, 8, 1, 0, 0, 0}, {"EveryNHours"}}, // from 8 to 8 every hour
             {{A, A, 0, A, A, 0, A, A, 0, A, A, 0, 1, 59, 5}, {}},             // minutes must start at 0
             {{A, A, 0, A, A, 0, A, A, 0, A, A, 0, 0, 58, 5}, {}},
             {{A, A, 1, A, A, 0, A, A, 0, 3, 3, 0, 0, 0, 0}, {}}, // a year step makes the year not free
             {{2024, 2025, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0}, {}},
         }) {
        // A fresh rule for each case, so weekday flags and other columns start from their
        // defaults.
        ScheduledItem rule;
        SetNumbers(rule, c.numbers);
        // PrintToString puts the numbers into the failure message, since the cases have no names.
        EXPECT_EQ(KindsOf(rule), c.kinds) << testing::PrintToString(c.numbers);
    }
}

} // namespace
