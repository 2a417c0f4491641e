/*
 * Tests that BackgroundCheck skips texts overtaken by newer ones, and that LatestCheck accepts
 * only a result newer than the one it holds. The first test submits 50 texts at once. It then
 * waits until the result for generation 50 arrives, taking finished results whenever the callback
 * counts a check.
 */
#include "app/editor/BackgroundCheck.h"

#include "interpreter/LarkwheelParser.h"
#include "support/TimeFactor.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace {

TEST(BackgroundCheck, TextsHandedInQuicklyAreCheckedAsTheNewestOne) {
    std::mutex mutex;
    std::condition_variable finished;
    int checks = 0;
    BackgroundCheck check([&] {
        std::lock_guard<std::mutex> lock(mutex);
        ++checks;
        finished.notify_all();
    });
    for (uint64_t generation = 1; generation <= 50; ++generation) {
        check.Submit(generation, "$v" + std::to_string(generation) + " = 1");
    }
    LatestCheck latest;
    {
        std::unique_lock<std::mutex> lock(mutex);
        // wait_for runs the predicate again at each notification and on spurious wakeups, so
        // results are taken as they come; the 60-second limit passes through WithTimeFactor.
        ASSERT_TRUE(finished.wait_for(lock, WithTimeFactor(std::chrono::seconds(60)), [&] {
            std::optional<BackgroundCheck::Result> result = check.TakeFinished();
            if (result) {
                latest.Offer(std::move(*result));
            }
            return latest.Generation() == 50;
        }));
        EXPECT_LT(checks, 50); // the texts that waited behind a newer one were never parsed
    }
    EXPECT_NE(latest.Parser().variables.Get(u"$v50", u""), nullptr);
}

TEST(LatestCheck, AResultForAnOlderTextIsDropped) {
    LatestCheck latest;
    EXPECT_TRUE(latest.Offer({2, CheckScript(u"$two = 2")}));
    EXPECT_FALSE(latest.Offer({1, CheckScript(u"$one = 1")}));
    // An equal generation is refused too: only a strictly newer one replaces the parser, which
    // still holds $two as the checks below show.
    EXPECT_FALSE(latest.Offer({2, CheckScript(u"$again = 2")}));
    EXPECT_EQ(latest.Generation(), 2u);
    EXPECT_NE(latest.Parser().variables.Get(u"$two", u""), nullptr);
    EXPECT_EQ(latest.Parser().variables.Get(u"$one", u""), nullptr);
    EXPECT_TRUE(latest.Offer({3, CheckScript(u"$three = 3")}));
    EXPECT_NE(latest.Parser().variables.Get(u"$three", u""), nullptr);
}

} // namespace
