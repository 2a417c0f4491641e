/*
 * Checks the day-count calendar functions against the C library's gmtime_r and against fixed month
 * lengths. Each sampled day number must convert to a year, month and day, convert back to the same
 * number, give its weekday, and fall within its month's length.
 */
#include "service/schedule/CivilDate.h"

#include <ctime>
#include <gtest/gtest.h>

using namespace SchedulerService;

namespace {

// Every 13th day from 1600 to 2500 (all month lengths, leap rules and weekdays meet), checked
// against the C library's own calendar.
TEST(CivilDate, AgreesWithTheCLibraryCalendar) {
    // The step of 13 shares no factor with 7, so the samples fall on every weekday as well as in
    // every month.
    for (std::int64_t days = -135140; days <= 193340; days += 13) {
        std::time_t instant = static_cast<std::time_t>(days * 86400);
        std::tm utc{};
        ASSERT_NE(gmtime_r(&instant, &utc), nullptr);
        CivilDate date = CivilFromDays(days);
        ASSERT_EQ(date.year, utc.tm_year + 1900) << days;
        ASSERT_EQ(date.month, utc.tm_mon + 1) << days;
        ASSERT_EQ(date.day, utc.tm_mday) << days;
        ASSERT_EQ(DaysFromCivil(date), days);
        // (tm_wday + 6) % 7 turns the C library's Sunday-first count into a Monday-first one:
        // Sunday 0 becomes 6 and Monday 1 becomes 0.
        ASSERT_EQ(WeekdayFromDays(days), (utc.tm_wday + 6) % 7) << days;
        ASSERT_LE(date.day, DaysInMonth(date.year, date.month));
    }
}

TEST(CivilDate, LeapYearsAndMonthLengths) {
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(2023, 2), 28);
    // 1900 is divisible by 100 and not by 400, so it has no leap day; 2000 is divisible by 400, so
    // it keeps one.
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(2024, 4), 30);
    EXPECT_EQ(DaysInMonth(2024, 12), 31);
    // FloorDivide rounds toward negative infinity: second -1 lies in day -1, where C++ integer
    // division would give 0.
    EXPECT_EQ(FloorDivide(-1, 86400), -1);
    EXPECT_EQ(FloorDivide(86399, 86400), 0);
}

} // namespace
