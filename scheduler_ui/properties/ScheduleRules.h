#pragma once

#include "data/db/ScheduledItem.h"

#include <array>
#include <cstdint>
#include <string>

// The rules the Job Scheduler wizard writes into a schedule item: each sets the rule through the
// item's setter and the one-line Description that the Schedule page lists. Values are written
// unchecked, as the wizard's pickers gave them.
namespace ScheduleRules {

// "st", "nd", "rd" or "th" for a day of the month (11, 12 and 13 take "th", as does any value
// outside 1 to 31).
std::u16string OrdinalSuffix(int32_t day);
// "Jan" to "Dec"; "" for a value outside 1 to 12.
std::u16string MonthAbbreviation(int32_t month);

void WriteOneOff(Scheduler::Db::ScheduledItem& item, int32_t year, int32_t month, int32_t day, int32_t hour,
                 int32_t minute);
void WriteMonthly(Scheduler::Db::ScheduledItem& item, int32_t day, int32_t hour, int32_t minute);
void WriteYearly(Scheduler::Db::ScheduledItem& item, int32_t month, int32_t day, int32_t hour,
                 int32_t minute);
void WriteDailyAt(Scheduler::Db::ScheduledItem& item, int32_t hour, int32_t minute);
void WriteHourlyAt(Scheduler::Db::ScheduledItem& item, int32_t minute);
void WriteEveryNHours(Scheduler::Db::ScheduledItem& item, int32_t minute, int32_t step, int32_t fromHour,
                      int32_t toHour);
void WriteEveryFiveMinutes(Scheduler::Db::ScheduledItem& item);
void WriteEveryNMinutes(Scheduler::Db::ScheduledItem& item, int32_t step);

// Monday first, Sunday last.
using Weekdays = std::array<bool, 7>;
void WriteWeekdays(Scheduler::Db::ScheduledItem& item, const Weekdays& days);
Weekdays ReadWeekdays(const Scheduler::Db::ScheduledItem& item);
// The weekday columns, Monday first.
extern const std::array<const char16_t*, 7> kWeekdayColumns;

// Copies the rule (the fifteen numbers, the weekdays and the description) from one item to
// another; the key, job, active flag and last occurrence of the target stay.
void CopyRule(const Scheduler::Db::ScheduledItem& from, Scheduler::Db::ScheduledItem& to);

} // namespace ScheduleRules
