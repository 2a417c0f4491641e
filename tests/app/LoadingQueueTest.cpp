#include "app/frame/LoadingQueue.h"

#include <gtest/gtest.h>

namespace {

// Ticks until the bar starts again (11 ticks of 200 ms: 5, 10 ... 50, then 0).
void TickOneRound(LoadingQueue& queue) {
    for (int tick = 0; tick < 11; ++tick) {
        queue.Tick();
    }
}

TEST(LoadingQueue, OneLoadShowsItsTextAndAMovingBarUntilItEnds) {
    LoadingQueue queue;
    EXPECT_TRUE(queue.Start(u"Loading Job Groups..."));
    EXPECT_EQ(queue.Front(), u"Loading Job Groups...");
    std::vector<int> positions;
    for (int tick = 0; tick < 11; ++tick) {
        queue.Tick();
        positions.push_back(queue.Position());
    }
    EXPECT_EQ(positions, (std::vector<int>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 0}));
    EXPECT_EQ(queue.Front(), u"Loading Job Groups...");
    EXPECT_TRUE(queue.End(u"Loading Job Groups..."));
    EXPECT_FALSE(queue.Loading());
    EXPECT_EQ(queue.Front(), u"");
}

TEST(LoadingQueue, SeveralLoadsTakeTurnsAndLeaveOneByOne) {
    LoadingQueue queue;
    EXPECT_TRUE(queue.Start(u"Loading Job Groups..."));
    EXPECT_FALSE(queue.Start(u"Loading Scheduled Jobs...")); // the bar runs already
    EXPECT_EQ(queue.Front(), u"Loading Job Groups...");
    TickOneRound(queue);
    EXPECT_EQ(queue.Front(), u"Loading Scheduled Jobs...");
    TickOneRound(queue);
    EXPECT_EQ(queue.Front(), u"Loading Job Groups...");

    EXPECT_FALSE(queue.End(u"Loading Job Groups..."));
    EXPECT_EQ(queue.Front(), u"Loading Scheduled Jobs...");
    EXPECT_TRUE(queue.End(u"Loading Scheduled Jobs..."));
}

TEST(LoadingQueue, TheSameTextStartedTwiceAndEndedOnceKeepsRunning) {
    LoadingQueue queue;
    queue.Start(u"Loading Jobs...");
    queue.Start(u"Loading Jobs...");
    EXPECT_FALSE(queue.End(u"Loading Jobs..."));
    EXPECT_TRUE(queue.Loading());
    EXPECT_EQ(queue.Front(), u"Loading Jobs...");
    EXPECT_EQ(queue.Queue().size(), 1u);
}

TEST(LoadingQueue, AnEndWithoutAStartDoesNotKeepTheNextLoadFromShowing) {
    LoadingQueue queue;
    EXPECT_FALSE(queue.End(u"Loading Jobs..."));
    EXPECT_TRUE(queue.Start(u"Loading Jobs...")); // the bar starts as for any first load
    EXPECT_EQ(queue.Count(), 1);
}

// Start A, End B (never started), Start C: both A and C still load, so both take turns; once A
// ends its text never shows again, and the bar stops only when C ends.
TEST(LoadingQueue, AnEndWithoutAStartNeitherStopsTheBarNorLeavesAnEndedTextOnDisplay) {
    const std::u16string a = u"Loading Job Groups...";
    const std::u16string b = u"Loading Jobs...";
    const std::u16string c = u"Loading Scheduled Jobs...";
    LoadingQueue queue;
    EXPECT_TRUE(queue.Start(a));
    EXPECT_FALSE(queue.End(b)) << "an end of a load that never started must not stop the bar";
    EXPECT_TRUE(queue.Loading());
    EXPECT_FALSE(queue.Start(c));
    std::vector<std::u16string> shown{queue.Front()};
    TickOneRound(queue);
    shown.push_back(queue.Front());
    EXPECT_EQ(shown, (std::vector<std::u16string>{a, c}));

    EXPECT_FALSE(queue.End(a));
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(queue.Front(), c);
        TickOneRound(queue);
    }
    EXPECT_TRUE(queue.End(c));
    EXPECT_FALSE(queue.Loading());
    EXPECT_EQ(queue.Front(), u"");
}

} // namespace
