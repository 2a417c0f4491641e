#pragma once

#include <cstdint>

namespace SchedulerService {

// A date of the proleptic Gregorian calendar.
struct CivilDate {
    int year = 1970;
    int month = 1; // 1 to 12
    int day = 1;   // 1 to 31
};

// Days since 1970-01-01 (negative before it).
std::int64_t DaysFromCivil(const CivilDate& date);
CivilDate CivilFromDays(std::int64_t days);

// 0 for Monday to 6 for Sunday, the order of a rule's weekday flags.
int WeekdayFromDays(std::int64_t days);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Division rounding towards minus infinity, so instants before 1970 fall on the right day.
std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor);

} // namespace SchedulerService
