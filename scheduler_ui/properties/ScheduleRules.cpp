/*
 * Turns the values picked in the wizard into schedule rules on an item. Each Write function builds
 * a readable Description from the values, zero-padding the time fields, and then passes the same
 * values to the item's matching setter. Weekday flags are kept in seven columns named by
 * kWeekdayColumns, in the same Monday-first order as Weekdays. They are written as boolean text
 * and read back as bools. CopyRule moves a rule between items column by column, reusing the
 * weekday helpers, and copies the source's description as it is instead of rebuilding it.
 */
#include "scheduler_ui/properties/ScheduleRules.h"

#include "data/SimpleObject.h"

namespace ScheduleRules {
namespace {

// printf's "%d" (width 0) or "%02d" (width 2): zeros after the sign up to the width.
std::u16string Decimal(int32_t value, size_t width = 0) {
    // The magnitude is widened to 64 bits so that negating the lowest int32_t value cannot
    // overflow.
    int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
    std::u16string digits;
    // A do-while loop emits at least one digit, so 0 becomes "0" rather than "".
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    std::u16string sign = value < 0 ? u"-" : u"";
    // The sign counts toward the width: Decimal(7, 2) gives "07", while Decimal(-5, 2) stays "-5"
    // because "-" and "5" already fill two places.
    if (sign.size() + digits.size() < width) {
        digits.insert(0, width - sign.size() - digits.size(), u'0');
    }
    return sign + digits;
}

std::u16string TwoDigits(int32_t value) {
    return Decimal(value, 2);
}

} // namespace

// The index order must match Weekdays, because WriteWeekdays and ReadWeekdays pair days[i] with
// entry i.
const std::array<const char16_t*, 7> kWeekdayColumns{u"Monday", u"Tuesday",  u"Wednesday", u"Thursday",
                                                     u"Friday", u"Saturday", u"Sunday"};

// 11, 12 and 13 have no case of their own, so they fall to "th", as do 0 and negative days.
std::u16string OrdinalSuffix(int32_t day) {
    switch (day) {
    case 1:
    case 21:
    case 31:
        return u"st";
    case 2:
    case 22:
        return u"nd";
    case 3:
    case 23:
        return u"rd";
    default:
        return u"th";
    }
}

std::u16string MonthAbbreviation(int32_t month) {
    static const char16_t* const kNames[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                             u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    // Out-of-range months give an empty abbreviation instead of indexing outside kNames.
    return month >= 1 && month <= 12 ? kNames[month - 1] : u"";
}

void WriteOneOff(Scheduler::Db::ScheduledItem& item, int32_t year, int32_t month, int32_t day, int32_t hour,
                 int32_t minute) {
    item.SetDescription(u"Only once at " + Decimal(year) + u"-" + TwoDigits(month) + u"-" + TwoDigits(day) +
                        u" " + TwoDigits(hour) + u":" + TwoDigits(minute));
    item.SetOneOff(year, month, day, hour, minute);
}

void WriteMonthly(Scheduler::Db::ScheduledItem& item, int32_t day, int32_t hour, int32_t minute) {
    // For example, day 2, hour 9 and minute 5 give "Each 2nd of the month at 09:05".
    item.SetDescription(u"Each " + Decimal(day) + OrdinalSuffix(day) + u" of the month at " +
                        TwoDigits(hour) + u":" + TwoDigits(minute));
    item.SetMonthly(day, hour, minute);
}

void WriteYearly(Scheduler::Db::ScheduledItem& item, int32_t month, int32_t day, int32_t hour,
                 int32_t minute) {
    // The abbreviation is empty for a month outside 1 to 12, so month 13 with day 1 at 8:00 gives
    // "Each year  1st at 08:00".
    item.SetDescription(u"Each year " + MonthAbbreviation(month) + u" " + Decimal(day) + OrdinalSuffix(day) +
                        u" at " + TwoDigits(hour) + u":" + TwoDigits(minute));
    item.SetYearly(month, day, hour, minute);
}

void WriteDailyAt(Scheduler::Db::ScheduledItem& item, int32_t hour, int32_t minute) {
    item.SetDescription(u"Once a day at " + TwoDigits(hour) + u":" + TwoDigits(minute));
    item.SetDailyAt(hour, minute);
}

void WriteHourlyAt(Scheduler::Db::ScheduledItem& item, int32_t minute) {
    item.SetDescription(u"Each hour at " + TwoDigits(minute) + u" minute");
    item.SetHourlyAt(minute);
}

void WriteEveryNHours(Scheduler::Db::ScheduledItem& item, int32_t minute, int32_t step, int32_t fromHour,
                      int32_t toHour) {
    // Every number is padded to two digits, so a step of 3 from 8 to 18 at minute 0 reads "Each 03
    // hour(s) between 08 and 18 hours at 00 minute".
    item.SetDescription(u"Each " + TwoDigits(step) + u" hour(s) between " + TwoDigits(fromHour) + u" and " +
                        TwoDigits(toHour) + u" hours at " + TwoDigits(minute) + u" minute");
    item.SetEveryNHours(minute, step, fromHour, toHour);
}

void WriteEveryFiveMinutes(Scheduler::Db::ScheduledItem& item) {
    // The rule matches WriteEveryNMinutes(item, 5), but the text differs: that call would write
    // "Each 05 minute(s)".
    item.SetDescription(u"Each 5 minutes");
    item.SetEveryNMinutes(5);
}

void WriteEveryNMinutes(Scheduler::Db::ScheduledItem& item, int32_t step) {
    item.SetDescription(u"Each " + TwoDigits(step) + u" minute(s)");
    item.SetEveryNMinutes(step);
}

void WriteWeekdays(Scheduler::Db::ScheduledItem& item, const Weekdays& days) {
    for (size_t i = 0; i < days.size(); ++i) {
        // Each flag is stored through DataManager::BoolToText, so the columns hold text and not a
        // bool field.
        item.SetField(kWeekdayColumns[i], DataManager::BoolToText(days[i]));
    }
}

Weekdays ReadWeekdays(const Scheduler::Db::ScheduledItem& item) {
    Weekdays days{};
    for (size_t i = 0; i < days.size(); ++i) {
        days[i] = item.GetFieldBool(kWeekdayColumns[i]);
    }
    return days;
}

void CopyRule(const Scheduler::Db::ScheduledItem& from, Scheduler::Db::ScheduledItem& to) {
    // These fifteen numeric columns make up the rule's ranges and steps; each is copied as an
    // integer.
    static const char16_t* const kNumbers[] = {u"YearStart",   u"YearEnd",   u"YearRecurrenceStep",
                                               u"MonthStart",  u"MonthEnd",  u"MonthRecurrenceStep",
                                               u"DayStart",    u"DayEnd",    u"DayRecurrenceStep",
                                               u"HourStart",   u"HourEnd",   u"HourRecurrenceStep",
                                               u"MinuteStart", u"MinuteEnd", u"MinuteRecurrenceStep"};
    for (const char16_t* column : kNumbers) {
        to.SetFieldInt(column, from.GetFieldInt(column));
    }
    // The weekdays go through the same read and write helpers, so the target's columns get the
    // same text form WriteWeekdays produces.
    WriteWeekdays(to, ReadWeekdays(from));
    // The description is copied as it is and not rebuilt from the numbers, so it stays whatever
    // text the source shows.
    to.SetDescription(from.GetDescription());
}

} // namespace ScheduleRules
