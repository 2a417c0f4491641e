// The loop of the background threads: when passes run, what wakes them, how they stop.
#include "scheduler_ui/controls/PollingThread.h"

#include "platform/kernel_objects/SharedEvent.h"
#include "support/TimeFactor.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Waits until the condition holds or the time (scaled for the build) is up; answers the condition.
template <typename Condition>
bool Eventually(Condition condition, std::chrono::milliseconds limit = 5000ms) {
    auto deadline = Clock::now() + WithTimeFactor(limit);
    while (!condition()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class PollingThreadTest : public testing::Test {
protected:
    PollingThread::Work CountingWork(uint32_t intervalMs) {
        return {[intervalMs] { return intervalMs; }, nullptr, [this] { ++passes; }};
    }

    // Declared before the thread, which waits on them until it is stopped.
    std::unique_ptr<Platform::SharedEvent> event = Platform::SharedEvent::Create("", false);
    std::unique_ptr<Platform::SharedEvent> setEvent = Platform::SharedEvent::Create("", true);
    Threading::CriticalSection lock;
    PollingThread thread{lock, {100, 200}};
    std::atomic<int> passes{0};
};

TEST_F(PollingThreadTest, FirstPassRunsAtOnceAndTheNextOnlyAfterTheInterval) {
    ASSERT_TRUE(thread.Start(CountingWork(60000)));
    ASSERT_TRUE(Eventually([&] { return passes == 1; }));
    std::this_thread::sleep_for(600ms); // room for a second pass that must not come
    EXPECT_EQ(passes, 1);
}

TEST_F(PollingThreadTest, SignalOnTheWaitListOrARequestRunsAPassBeforeTheInterval) {
    thread.AddWaitHandle(event.get());
    ASSERT_TRUE(thread.Start(CountingWork(60000)));
    ASSERT_TRUE(Eventually([&] { return passes == 1; }));

    // A pulse, as the change events are given: set and reset at once. One is enough, also when the
    // thread is inside a pass at that moment: its wait began before the pass.
    event->Set();
    event->Reset();
    ASSERT_TRUE(Eventually([&] { return passes >= 2; }));

    int seen = passes;
    thread.RequestPass();
    EXPECT_TRUE(Eventually([&] { return passes > seen; }));
}

// A change pulsed while a pass runs, the first one that the interval brought or one that a signal
// brought, runs one more pass long before the interval; the pass after it pulses nothing and is not
// followed again.
TEST_F(PollingThreadTest, AChangePulsedDuringAPassIsSeenByTheWaitAfterIt) {
    thread.AddWaitHandle(event.get());
    ASSERT_TRUE(thread.Start({[] { return 60000u; }, nullptr,
                              [this] {
                                  if (++passes <= 2) {
                                      event->Set();
                                      event->Reset();
                                  }
                              }}));
    EXPECT_TRUE(Eventually([&] { return passes == 3; }));
    std::this_thread::sleep_for(1s); // room for a fourth pass that must not come
    EXPECT_EQ(passes, 3);
}

// A change pulsed between two rounds is loaded by the next one, long before the interval. The
// owner's lock holds the thread there: once its wait (100 ms) has ended, it waits for the lock
// before the next round begins.
TEST_F(PollingThreadTest, AChangePulsedBetweenTwoRoundsIsLoaded) {
    thread.AddWaitHandle(event.get());
    ASSERT_TRUE(thread.Start(CountingWork(60000)));
    ASSERT_TRUE(Eventually([&] { return passes == 1; }));
    {
        Threading::ScopedLock hold(&lock);
        // Time for the wait to end and the thread to come to the lock; on a machine too busy for
        // that the pulse comes during the wait, and the test passes without showing anything.
        std::this_thread::sleep_for(500ms);
        event->Set();
        event->Reset();
    }
    EXPECT_TRUE(Eventually([&] { return passes == 2; }));
}

// A list view adds its change events just after its thread started: a change pulsed before the
// thread waits on them is loaded by the next round's pass, not left for the interval.
TEST_F(PollingThreadTest, AChangePulsedJustAfterItsHandleWasAddedIsLoaded) {
    ASSERT_TRUE(thread.Start(CountingWork(60000)));
    ASSERT_TRUE(Eventually([&] { return passes == 1; }));
    thread.AddWaitHandle(event.get());
    event->Set();
    event->Reset();
    EXPECT_TRUE(Eventually([&] { return passes == 2; }));
}

TEST_F(PollingThreadTest, HandlesAddedWhileRunningAreWaitedOnFromTheNextRound) {
    ASSERT_TRUE(thread.Start(CountingWork(60000)));
    ASSERT_TRUE(Eventually([&] { return passes == 1; }));
    thread.AddWaitHandle(setEvent.get()); // stays set: every wait returns at once
    EXPECT_TRUE(Eventually([&] { return passes >= 3; }));
}

TEST_F(PollingThreadTest, APassThatThrowsDoesNotEndTheLoop) {
    ASSERT_TRUE(thread.Start({[] { return 1000u; }, nullptr,
                              [this] {
                                  ++passes;
                                  throw std::runtime_error("database gone");
                              }}));
    EXPECT_TRUE(Eventually([&] { return passes >= 2; }));
}

TEST_F(PollingThreadTest, EndsWhenItsWindowIsGone) {
    std::atomic<bool> alive{true};
    ASSERT_TRUE(thread.Start({[] { return 60000u; }, [&] { return alive.load(); }, [this] { ++passes; }}));
    ASSERT_TRUE(Eventually([&] { return passes == 1; }));
    alive = false;
    // Room for the thread to see that its window is gone, and then for a requested pass that must
    // not come; the window is asked before every round, so a slower thread does not pass either.
    std::this_thread::sleep_for(500ms);
    thread.RequestPass();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(passes, 1);
}

TEST_F(PollingThreadTest, StopWakesTheThreadAndCanBeRepeated) {
    PollingThread slow(lock, {100, 60000});
    ASSERT_TRUE(slow.Start(CountingWork(60000)));
    ASSERT_TRUE(Eventually([&] { return passes == 1; }));
    auto start = Clock::now();
    slow.Stop();
    EXPECT_LT(Clock::now() - start, WithTimeFactor(5s));
    EXPECT_FALSE(slow.HasThread());
    slow.Stop();

    // A stopped thread may be started again and runs its first pass at once.
    ASSERT_TRUE(slow.Start(CountingWork(60000)));
    EXPECT_TRUE(Eventually([&] { return passes == 2; }));
}

TEST_F(PollingThreadTest, StopWithoutAThreadDoesNothing) {
    thread.Stop();
    EXPECT_FALSE(thread.HasThread());
    EXPECT_EQ(passes, 0);
}

} // namespace
