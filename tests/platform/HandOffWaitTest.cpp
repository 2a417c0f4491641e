#include "platform/HandOffWait.h"

#include "platform/SharedEvent.h"
#include "platform/WaitForObjects.h"
#include "support/UniqueObjectName.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace Platform;

namespace {

constexpr uint32_t kGenerousMs = 20000;

// Two sides passing the turn back and forth with two events, as the database channel does: each
// side sets its own event to give the turn and resets the other's when it takes it.
struct Turns {
    std::unique_ptr<SharedEvent> ask = SharedEvent::Create(UniqueObjectName("Ask"), false);
    std::unique_ptr<SharedEvent> answer = SharedEvent::Create(UniqueObjectName("Answer"), false);
};

TEST(HandOffWait, EveryAnswerArrivesWhetherTheOtherSideIsQuickOrSlow) {
    Turns turns;
    ASSERT_TRUE(turns.ask && turns.answer);
    // Answers at once, after a short pause and after a pause long enough for the asker to sleep,
    // so that every way through the wait (seen while watching, woken from sleep) is taken, both
    // ways round.
    const std::chrono::microseconds delays[] = {std::chrono::microseconds(0), std::chrono::microseconds(30),
                                                std::chrono::microseconds(3000)};
    constexpr int kRounds = 300;
    std::atomic<int> answererFailures{0};
    std::thread answerer([&] {
        HandOffWait place;
        for (int round = 0; round < kRounds; ++round) {
            if (place.Wait(*turns.ask, kGenerousMs, *turns.answer) != kWaitObject0) {
                ++answererFailures;
                return;
            }
            turns.ask->Reset();
            std::this_thread::sleep_for(delays[round % 3]);
            turns.answer->Set();
        }
    });
    HandOffWait place;
    int answered = 0;
    for (int round = 0; round < kRounds; ++round) {
        turns.ask->Set();
        if (place.Wait(*turns.answer, kGenerousMs, *turns.ask) != kWaitObject0) {
            break;
        }
        turns.answer->Reset();
        ++answered;
    }
    answerer.join();
    EXPECT_EQ(answered, kRounds);
    EXPECT_EQ(answererFailures, 0);
}

// A clock that stands still until the other side moves it: the waiter's learning then sees the
// times the test gives, however the threads happen to run.
struct StillClock {
    std::atomic<int64_t> now{0};
    std::atomic<uint64_t> reads{0};

    HandOffWait::Clock Reader() {
        return [this] {
            ++reads;
            return std::chrono::nanoseconds(now.load());
        };
    }
};

// The other side of a hand-off on its own thread: takes each turn (resets the ask) and answers at
// once, after moving the still clock on by the round's delay: how long it took to take the turn, as
// the waiter's clock sees it. It moves the clock only once the waiter has read it in that round's
// wait, so the waiter always measures from before the delay.
class ScriptedAnswerer {
public:
    ScriptedAnswerer(Turns& turns, StillClock& clock) : turns_(turns), clock_(clock) {}
    ~ScriptedAnswerer() { Finish(); }

    // One round: gives the turn, waits through `place` and returns the wait's result.
    uint32_t Round(HandOffWait& place, std::chrono::nanoseconds delay) {
        readsBefore_ = clock_.reads.load();
        delay_ = delay.count();
        turns_.ask->Set();
        uint32_t result = place.Wait(*turns_.answer, kGenerousMs, *turns_.ask);
        turns_.answer->Reset();
        return result;
    }

    void Finish() {
        if (thread_.joinable()) {
            stop_ = true;
            turns_.ask->Set();
            thread_.join();
        }
    }

private:
    void Answer() {
        for (;;) {
            if (WaitForObject(*turns_.ask, kGenerousMs) != kWaitObject0 || stop_) {
                return;
            }
            while (clock_.reads.load() == readsBefore_.load()) {
                std::this_thread::yield();
            }
            clock_.now += delay_.load();
            turns_.ask->Reset();
            turns_.answer->Set();
        }
    }

    Turns& turns_;
    StillClock& clock_;
    std::atomic<uint64_t> readsBefore_{0};
    std::atomic<int64_t> delay_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_{[this] { Answer(); }};
};

TEST(HandOffWait, StopsWatchingWhileTheTurnIsNotTakenAndWatchesAgainOnceItIs) {
    using std::chrono::microseconds;
    Turns turns;
    ASSERT_TRUE(turns.ask && turns.answer);
    StillClock clock;
    HandOffWait place(clock.Reader());
    ScriptedAnswerer other(turns, clock);
    ASSERT_GT(place.TurnWatch().count(), 0);

    // The other side takes the turn only after 80 us, longer than any watch for a running side: the
    // place stops watching, and learns from the answers it slept for how long a wake-up takes.
    int waits = 0;
    for (; waits < 20 && place.TurnWatch().count() > 0; ++waits) {
        ASSERT_EQ(other.Round(place, microseconds(80)), kWaitObject0);
    }
    EXPECT_EQ(place.TurnWatch().count(), 0) << "the place never stopped watching";
    for (int wait = 0; wait < 8; ++wait) {
        ASSERT_EQ(other.Round(place, microseconds(80)), kWaitObject0);
        EXPECT_EQ(place.TurnWatch().count(), 0);
    }
    EXPECT_GT(place.TrialWatch(), microseconds(60)) << "the trial did not learn how long an answer takes";

    // The machine is quiet again: the other side, woken from sleep, takes the turn after 30 us (far
    // longer than a watching side needs to see a set). A trial as long as a wake-up sees it, and
    // the place watches again, and keeps watching while the other side answers quickly.
    for (waits = 0; waits < 100 && place.TurnWatch().count() == 0; ++waits) {
        ASSERT_EQ(other.Round(place, microseconds(30)), kWaitObject0);
    }
    EXPECT_GT(place.TurnWatch().count(), 0) << "the place never watched again";
    for (int wait = 0; wait < 50; ++wait) {
        ASSERT_EQ(other.Round(place, microseconds(wait % 2 == 0 ? 30 : 2)), kWaitObject0);
        EXPECT_GT(place.TurnWatch().count(), 0) << "wait " << wait;
    }
}

TEST(HandOffWait, KeepsSleepingWhileTheOtherSideIsSlowToRunAndWatchesOnceItIsQuickAgain) {
    using std::chrono::microseconds;
    Turns turns;
    ASSERT_TRUE(turns.ask && turns.answer);
    StillClock clock;
    HandOffWait place(clock.Reader());
    ScriptedAnswerer other(turns, clock);

    // A contended machine: the other side waits long for a processor and takes the turn only after
    // 400 us, longer than the longest trial. Every trial fails and the place keeps sleeping at once.
    for (int wait = 0; wait < 3000; ++wait) {
        ASSERT_EQ(other.Round(place, microseconds(400)), kWaitObject0);
        if (wait > 20) {
            ASSERT_EQ(place.TurnWatch().count(), 0) << "wait " << wait;
        }
    }
    // The machine is quiet again; however rare the trials have become, one comes and succeeds.
    int waits = 0;
    for (; waits < 2000 && place.TurnWatch().count() == 0; ++waits) {
        ASSERT_EQ(other.Round(place, microseconds(30)), kWaitObject0);
    }
    EXPECT_GT(place.TurnWatch().count(), 0) << "the place never watched again";
}

TEST(HandOffWait, TimesOutWithoutAnAnswer) {
    Turns turns;
    ASSERT_TRUE(turns.ask && turns.answer);
    HandOffWait place;
    turns.ask->Set();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(place.Wait(*turns.answer, 50, *turns.ask), kWaitTimeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_EQ(place.Wait(*turns.answer, 0, *turns.ask), kWaitTimeout);
}

} // namespace
