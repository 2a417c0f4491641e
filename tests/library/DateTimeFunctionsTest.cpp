/*
 * Tests the DateTime getters and GetCurrentDateTime through direct calls and a script, with each
 * test running under a POSIX TZ zone chosen by the fixture. SetUp saves the process's TZ and
 * switches to UTC, and a test may switch again with UseZone. TearDown restores the saved value, or
 * removes TZ if there was none, and calls tzset so the C library reads it again.
 */
#include "BasicFamiliesSupport.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using BasicFamilies::Arg;

namespace {

// Runs each test in a fixed time zone (POSIX TZ text) and puts the process's zone back afterwards.
class DateTimeFunctionsTest : public BasicFamilies::CallTest {
protected:
    void SetUp() override {
        if (const char* zone = std::getenv("TZ")) {
            saved_ = zone;
        }
        // "UTC0" has no offset and no daylight saving, so the expected fields below are plain UTC.
        UseZone("UTC0");
    }
    void TearDown() override {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // tzset is needed after each change because the C time functions use the zone read by the
        // last tzset, not the variable as it now stands.
        tzset();
    }
    static void UseZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

    // "year-month-day hour:minute:second weekday" of a datetime, from the seven getters.
    std::string Fields(const Arg& time) {
        std::string text;
        for (const char16_t* getter :
             {u"GetYear", u"GetMonth", u"GetDay", u"GetHour", u"GetMinute", u"GetSecond", u"GetWeekday"}) {
            text += (text.empty() ? "" : " ") + CallText(u"DateTime", getter, {time});
        }
        return text;
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(DateTimeFunctionsTest, GettersPresentTheLocalTime) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "1970 1 1 0 0 0 4"},          // a Thursday
        {259200, "1970 1 4 0 0 0 0"},     // three days later: Sunday
        {951782400, "2000 2 29 0 0 0 2"}, // the leap day of 2000, a Tuesday
        {1700000000, "2023 11 14 22 13 20 2"},
        {32535244799, "3001 1 1 7 59 59 4"}, // the last presentable second
    };
    for (const auto& [seconds, expected] : cases) {
        EXPECT_EQ(expected, Fields(Arg::DateTime(seconds))) << seconds;
    }
    EXPECT_FALSE(error.error) << ErrorMessage();
    // A text without digits reads as 0.
    EXPECT_EQ("1970 1 1 0 0 0 4", Fields(Arg(u"never")));
}

TEST_F(DateTimeFunctionsTest, ZoneWestOfUtcMovesTheEpochIntoTheYearBefore) {
    // "WST5" is five hours behind UTC, so second 0 reads as 19:00 on the Wednesday before.
    UseZone("WST5");
    EXPECT_EQ("1969 12 31 19 0 0 3", Fields(Arg::DateTime(0)));
}

TEST_F(DateTimeFunctionsTest, TimesOutsideThePresentableRangeFail) {
    // This covers both edges: -1 lies before the epoch and 32535244800 is one past the last
    // presentable second. The int64 extremes must give the same range error.
    for (int64_t seconds : {int64_t{-1}, int64_t{32535244800}, INT64_MAX, INT64_MIN}) {
        // The fixture's error object lasts across calls, so each case clears it before comparing
        // the message.
        error.Clear();
        EXPECT_EQ("<none>", CallText(u"DateTime", u"GetYear", {Arg::DateTime(seconds)})) << seconds;
        EXPECT_EQ("DateTime.GetYear: the DateTime is outside the range of presentable times.",
                  ErrorMessage());
    }
}

TEST_F(DateTimeFunctionsTest, MissingArgumentMessagesHaveNoBlankBeforeTheNumber) {
    for (const char16_t* getter :
         {u"GetYear", u"GetMonth", u"GetDay", u"GetHour", u"GetMinute", u"GetSecond", u"GetWeekday"}) {
        error.Clear();
        EXPECT_EQ("<none>", CallText(u"DateTime", getter));
        EXPECT_EQ("DateTime." + BasicFamilies::Utf8(getter) + ": missing input argument1.", ErrorMessage());
    }
}

// Read from the same clock as the function: time() reads a coarser clock that can still show the
// last second when the system clock has already passed into the next.
int64_t SystemClockSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST_F(DateTimeFunctionsTest, CurrentTimeIsTheSystemClockInSeconds) {
    // The call sits between two readings of the same clock, so its result must fall between them
    // even if a second boundary passes during the call.
    const int64_t before = SystemClockSeconds();
    std::unique_ptr<Larkwheel::Value> now = Call(u"DateTime", u"GetCurrentDateTime");
    const int64_t after = SystemClockSeconds();
    ASSERT_NE(nullptr, now);
    EXPECT_EQ(u"datetime", now->Type());
    EXPECT_LE(before, now->ToInt64());
    EXPECT_GE(after, now->ToInt64());
    EXPECT_FALSE(error.error);
}

TEST_F(DateTimeFunctionsTest, ScriptTakesTheCurrentTimeApart) {
    const std::time_t before = std::time(nullptr);
    BasicFamilies::ScriptRun run(uR"($now = DateTime.GetCurrentDateTime()
$year = DateTime.GetYear($now)
$month = DateTime.GetMonth($now)
$day = DateTime.GetDay($now)
$weekday = DateTime.GetWeekday($now))");
    EXPECT_EQ("", run.Error());
    std::tm parts{};
    gmtime_r(&before, &parts);
    // The date is read before the script runs, and the fixture's zone is UTC, so gmtime matches
    // the script's local time. Near 23:59 the script may already be in the next day, so the
    // comparison is skipped.
    if (parts.tm_hour == 23 && parts.tm_min == 59) {
        GTEST_SKIP() << "too close to midnight to compare the date";
    }
    EXPECT_EQ("numeric " + std::to_string(parts.tm_year + 1900), run.Variable(u"$year"));
    EXPECT_EQ("numeric " + std::to_string(parts.tm_mon + 1), run.Variable(u"$month"));
    EXPECT_EQ("numeric " + std::to_string(parts.tm_mday), run.Variable(u"$day"));
    EXPECT_EQ("numeric " + std::to_string(parts.tm_wday), run.Variable(u"$weekday"));
}

} // namespace
