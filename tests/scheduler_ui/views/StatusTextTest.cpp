// The texts of status codes and of stored times.
#include "data/RunStatus.h"
#include "scheduler_ui/fixtures/TimeZone.h"
#include "wx_common/TimeText.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(RunStatusTextTest, EveryCodeHasItsTextAndOthersAreUnknown) {
    const std::u16string expected[] = {u"Scheduled",       u"Succeeded", u"Succeeded (SomeFailed)",
                                       u"Failed",          u"Queued",    u"Starting",
                                       u"Executing",       u"Cancelled", u"Missed",
                                       u"Abort initiated", u"Aborted"};
    // Codes 0 to 10 index the table directly, so each position in the table is the text of that
    // code.
    for (int32_t code = 0; code <= 10; ++code) {
        EXPECT_EQ(Scheduler::RunStatus::Text(code), expected[code]) << code;
    }
    // These are codes just outside the table (-1, 11) and far from it (1000, INT32_MIN), and all
    // must give "Unknown".
    for (int32_t code : {-1, 11, 1000, INT32_MIN}) {
        EXPECT_EQ(Scheduler::RunStatus::Text(code), u"Unknown") << code;
    }
}

TEST(TimeTextTest, LocalTimeWithTwelveHourClock) {
    // Sets UTC as the zone, so the expected texts do not depend on the machine's zone.
    TimeZone utc("UTC0");
    struct Case {
        int64_t seconds;
        const char16_t* text;
    } cases[] = {
        {1362493800, u"03/05/2013 02:30:00 PM"}, // 14:30
        {1362441600, u"03/05/2013 12:00:00 AM"}, // midnight
        {1362484800, u"03/05/2013 12:00:00 PM"}, // noon
        {1362485409, u"03/05/2013 12:10:09 PM"}, {1362481199, u"03/05/2013 10:59:59 AM"},
        {0, u"01/01/1970 12:00:00 AM"},          {32535215999, u"12/31/3000 11:59:59 PM"},
    };
    // Noon and midnight both show hour 12. 1362485409 is 609 s after the noon value 1362484800, so
    // it shows 12:10:09 PM; 1362481199 is 3601 s before noon, so it shows 10:59:59 AM.
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTimeText(c.seconds), c.text) << c.seconds;
    }
}

TEST(TimeTextTest, FollowsTheUsersTimeZone) {
    // In a POSIX TZ string the offset sign is inverted, so CET-1 is one hour east of UTC and
    // second 0 shows as 01:00 AM.
    TimeZone east("CET-1");
    EXPECT_EQ(FormatTimeText(0), u"01/01/1970 01:00:00 AM");
}

TEST(TimeTextTest, TimesOutsideTheConvertibleRangeAreInvalid) {
    TimeZone utc("UTC0");
    // -1 is one second before 0, and 32535216000 is one second after 32535215999. Those two are
    // the ends of the range the previous test accepts.
    EXPECT_EQ(FormatTimeText(-1), u"Invalid DateTime");
    EXPECT_EQ(FormatTimeText(32535216000), u"Invalid DateTime");
    EXPECT_EQ(FormatTimeText(INT64_MIN), u"Invalid DateTime");
}

} // namespace
