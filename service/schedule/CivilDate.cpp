/*
 * Converts between proleptic Gregorian dates and day counts from 1970-01-01, and derives weekdays,
 * leap years and month lengths.
 */
#include "service/schedule/CivilDate.h"

namespace SchedulerService {

// The conversions count in 400-year eras starting on 1 March, so that the leap day is the last
// day of a year and every era has the same length (146 097 days).
namespace {

// 400 years hold 97 leap days: 400 * 365 + 97 = 146 097.
constexpr std::int64_t kDaysPerEra = 146097;
// Days from 0000-03-01 to 1970-01-01, so that day 0 of the shifted count is the first day of an
// era.
constexpr std::int64_t kDaysFrom0000To1970 = 719468;

} // namespace

std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
    std::int64_t quotient = value / divisor;
    // C++ division truncates toward zero; with a remainder and differing signs the quotient is
    // lowered by one: -1 / 400 gives 0, floored to -1.
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) {
        --quotient;
    }
    return quotient;
}

std::int64_t DaysFromCivil(const CivilDate& date) {
    // January and February count in the previous March-based year: 2024-02-29 is year 2023,
    // monthFromMarch 11, dayOfYear 337 + 28 = 365, the year's last day.
    std::int64_t year = date.year - (date.month <= 2 ? 1 : 0);
    std::int64_t era = FloorDivide(year, 400);
    std::int64_t yearOfEra = year - era * 400;
    std::int64_t monthFromMarch = (date.month + 9) % 12;
    // Days before a March-based month: month 0 (March) gives 0, month 1 (April) gives (153 + 2) /
    // 5 = 31.
    std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
    std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * kDaysPerEra + dayOfEra - kDaysFrom0000To1970;
}

CivilDate CivilFromDays(std::int64_t days) {
    std::int64_t shifted = days + kDaysFrom0000To1970;
    std::int64_t era = FloorDivide(shifted, kDaysPerEra);
    std::int64_t dayOfEra = shifted - era * kDaysPerEra;
    // Removes leap days before dividing by 365: dayOfEra 1460, the leap day ending the era's
    // fourth year, gives (1460 - 1) / 365 = 3, so it stays in year 3.
    std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    CivilDate date;
    date.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    // March-based months 10 and 11 are January and February, which also moves the year on by one
    // below.
    date.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

// Floor division keeps days before 1970 in 0 to 6: day -4 gives -1 - (-1 * 7) = 6, Sunday
// 1969-12-28.
int WeekdayFromDays(std::int64_t days) {
    // 1970-01-01 was a Thursday, weekday 3 when Monday is 0.
    return static_cast<int>(days + 3 - FloorDivide(days + 3, 7) * 7);
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    // Expects month 1 to 12, as CivilDate keeps it; the table is indexed from 0.
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year)) {
        return 29;
    }
    return kDays[month - 1];
}

} // namespace SchedulerService
