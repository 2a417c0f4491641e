#include "platform/kernel_objects/HandOffWait.h"

#include "platform/PeerProcess.h"
#include "platform/kernel_objects/SharedEvent.h"
#include "platform/kernel_objects/WaitForObjects.h"
#include "support/UniqueObjectName.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace Platform;

namespace {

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
            if (place.Wait(*turns.ask, kGenerousWaitMs, *turns.answer) != kWaitObject0) {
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
        if (place.Wait(*turns.answer, kGenerousWaitMs, *turns.ask) != kWaitObject0) {
            break;
        }
        turns.answer->Reset();
        ++answered;
    }
    answerer.join();
    EXPECT_EQ(answered, kRounds);
    EXPECT_EQ(answererFailures, 0);
}

TEST(HandOffWait, StopsWatchingWhileTheTurnIsNotTakenAndWatchesAgainOnceItIs) {
    Turns turns;
    ASSERT_TRUE(turns.ask && turns.answer);
    HandOffWait place;
    ASSERT_GT(place.TurnWatch().count(), 0);
    // The other side never takes the turn (the ask stays set) and answers late: watching only
    // holds the processor.
    turns.ask->Set();
    const pid_t waiter = gettid();
    for (int wait = 0; wait < 10 && place.TurnWatch().count() > 0; ++wait) {
        // The answer comes once the wait sleeps, after its watch, however long a loaded machine
        // keeps the waiting thread from the processor before it begins. (An answer that came first
        // would be seen at once, and count as the turn taken.)
        std::thread late([&] {
            WaitUntilSleepingInFutex(getpid(), waiter);
            turns.answer->Set();
        });
        EXPECT_EQ(place.Wait(*turns.answer, kGenerousWaitMs, *turns.ask), kWaitObject0);
        late.join();
        turns.answer->Reset();
    }
    EXPECT_EQ(place.TurnWatch().count(), 0) << "the place never stopped watching";

    // Now the turn is taken at once and the answer is there: a trial watch sees it, and the place
    // watches again. (A trial whose thread lost its processor before it looked fails and makes the
    // next come later; the waits here cost nothing, so there are enough for several.)
    turns.ask->Reset();
    for (int wait = 0; wait < 2000 && place.TurnWatch().count() == 0; ++wait) {
        turns.answer->Set();
        EXPECT_EQ(place.Wait(*turns.answer, kGenerousWaitMs, *turns.ask), kWaitObject0);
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
