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
    EXPECT_TRUE(queue.End(u"Loading Jobs..."));
    EXPECT_TRUE(queue.Start(u"Loading Jobs...")); // the bar starts as for any first load
    EXPECT_EQ(queue.Count(), 1);
}

} // namespace
