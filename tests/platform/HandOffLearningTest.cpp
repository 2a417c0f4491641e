#include "platform/kernel_objects/HandOffLearning.h"

#include <gtest/gtest.h>

using namespace Platform;
using std::chrono::microseconds;
using std::chrono::nanoseconds;

namespace {

// How the other side of a hand-off behaves on the machine of the moment, as the waiting side sees
// it: how long after a wait begins it takes the turn, and how long a wait that slept waits for its
// answer (the other side's wake-up and work, and this side's own wake-up).
struct OtherSide {
    microseconds takesTurnAfter;
    microseconds answersSleeperAfter;
};

struct Waited {
    bool watched = false;
    bool turnSeen = false; // the watch saw the turn taken: no sleep
};

// One wait, told to the learning as HandOffWait tells it: a watch that sees the turn taken, or a
// watch that runs out (or none), then a sleep until the answer.
Waited Wait(HandOffLearning& place, const OtherSide& other) {
    const nanoseconds watch = place.NextTurnWatch();
    if (watch > nanoseconds::zero()) {
        if (other.takesTurnAfter <= watch) {
            place.TurnTaken(other.takesTurnAfter);
            return {true, true};
        }
        place.TurnNotTaken();
    }
    place.AnsweredAfterSleep(other.answersSleeperAfter);
    return {watch > nanoseconds::zero(), false};
}

// Waits until the place sleeps at once, at most `most` waits; false when it never did.
bool WaitUntilSleeping(HandOffLearning& place, const OtherSide& other, int most) {
    for (int wait = 0; wait < most && place.TurnWatch() > nanoseconds::zero(); ++wait) {
        Wait(place, other);
    }
    return place.TurnWatch() == nanoseconds::zero();
}

// The other side, busy elsewhere, takes its turn late: watching for it only holds the processor.
const OtherSide kSlow{microseconds(300), microseconds(320)};
// A contended machine: the other side waits longer for a processor than any trial lasts.
const OtherSide kContended{microseconds(400), microseconds(500)};
// The other side runs and watches: it takes the turn at once.
const OtherSide kRunning{microseconds(2), microseconds(40)};

TEST(HandOffLearning, ReturnsToWatchingOnceTheOtherSideAnswersQuicklyAgainHoweverLongItsWakeUpTakes) {
    // A quiet machine where both sides have come to sleep: the other side takes the turn only once
    // it is woken, which takes a machine-dependent while, far longer than a watching side needs to
    // see a set; each case is a machine with another wake-up time.
    const OtherSide wokenOnQuietMachines[] = {
        {microseconds(8), microseconds(20)},
        {microseconds(30), microseconds(60)},
        {microseconds(60), microseconds(90)},
    };
    for (const OtherSide& woken : wokenOnQuietMachines) {
        SCOPED_TRACE(testing::Message() << "woken after " << woken.takesTurnAfter.count() << " us");
        HandOffLearning place;
        ASSERT_GT(place.TurnWatch(), nanoseconds::zero());
        ASSERT_TRUE(WaitUntilSleeping(place, kSlow, 20)) << "the place never stopped watching";

        // A trial sees the woken side take the turn, and the place watches again.
        int waits = 0;
        for (; waits < 200 && place.TurnWatch() == nanoseconds::zero(); ++waits) {
            Wait(place, woken);
        }
        EXPECT_GT(place.TurnWatch(), nanoseconds::zero()) << "the place never watched again";
        EXPECT_LE(waits, 40);

        // The other side, answered at once, watches too: the place keeps watching and sees every
        // turn taken.
        int seen = 0;
        for (int wait = 0; wait < 100; ++wait) {
            seen += Wait(place, kRunning).turnSeen;
        }
        EXPECT_EQ(seen, 100);
    }
}

TEST(HandOffLearning, ASideThatIsOnlyEverWokenBringsThePlaceBackToSleepingAtOnce) {
    // After a trial saw the other side woken, the place watches briefly; while the other side
    // keeps sleeping, those watches fail and the place sleeps at once again between trials.
    const OtherSide woken{microseconds(30), microseconds(60)};
    HandOffLearning place;
    ASSERT_TRUE(WaitUntilSleeping(place, kSlow, 20));
    int watches = 0;
    for (int wait = 0; wait < 1600; ++wait) {
        watches += Wait(place, woken).watched;
    }
    // Each trial is followed by a few ever shorter watches that fail.
    EXPECT_LE(watches, 1600 / 16 * 7);
    int watchesWhileSleeping = 0;
    for (int wait = 0; wait < 16 && place.TurnWatch() > nanoseconds::zero(); ++wait) {
        Wait(place, woken);
    }
    EXPECT_EQ(place.TurnWatch(), nanoseconds::zero());
    for (int wait = 0; wait < 10; ++wait) {
        watchesWhileSleeping += Wait(place, woken).watched;
    }
    EXPECT_LE(watchesWhileSleeping, 1);
}

TEST(HandOffLearning, KeepsSleepingAtOnceWhileTheProcessorIsContendedAndWatchesOnceItIsFree) {
    HandOffLearning place;
    ASSERT_TRUE(WaitUntilSleeping(place, kContended, 20)) << "the place never stopped watching";
    // Only the trials watch, ever more rarely: each fails.
    int watches = 0;
    for (int wait = 0; wait < 5000; ++wait) {
        watches += Wait(place, kContended).watched;
        ASSERT_EQ(place.TurnWatch(), nanoseconds::zero()) << "wait " << wait;
    }
    EXPECT_LE(watches, 12);
    EXPECT_GE(place.WaitsBetweenTrials(), 1024u);

    // The processor is free again and the other side runs: however rare the trials have become, the
    // next one sees the turn taken and the place watches again.
    int waits = 0;
    for (; waits < 2000 && place.TurnWatch() == nanoseconds::zero(); ++waits) {
        Wait(place, kRunning);
    }
    EXPECT_GT(place.TurnWatch(), nanoseconds::zero()) << "the place never watched again";
    EXPECT_EQ(place.WaitsBetweenTrials(), 16u);
}

TEST(HandOffLearning, ATurnSeenOnlyAfterTheWatchEndedCountsAsNotTaken) {
    // A watcher that was itself kept from the processor sees the turn long after its watch ended:
    // that tells nothing of the other side running, and the place stops watching as if it had not
    // seen it.
    HandOffLearning place;
    for (int wait = 0; wait < 20 && place.TurnWatch() > nanoseconds::zero(); ++wait) {
        const nanoseconds watch = place.NextTurnWatch();
        place.TurnTaken(watch + microseconds(500));
    }
    EXPECT_EQ(place.TurnWatch(), nanoseconds::zero());
}

TEST(HandOffLearning, KeepsTheWatchWhileTheOtherSideRunsAndAnswersAfterSleepMoveTheTrialOnlyALittle) {
    HandOffLearning place;
    for (int wait = 0; wait < 100; ++wait) {
        ASSERT_TRUE(Wait(place, kRunning).turnSeen) << "wait " << wait;
    }
    const nanoseconds trial = place.TrialWatch();
    // One answer that came very late (a long statement) moves the trial by a quarter at most of
    // its limit, not to the late answer itself.
    place.AnsweredAfterSleep(std::chrono::milliseconds(50));
    EXPECT_GT(place.TrialWatch(), trial);
    EXPECT_LT(place.TrialWatch(), microseconds(100));
}

} // namespace
