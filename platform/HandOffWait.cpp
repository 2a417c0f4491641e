#include "platform/HandOffWait.h"

#include "platform/Futex.h"
#include "platform/SharedEvent.h"
#include "platform/WaitForObjects.h"

#include <algorithm>
#include <optional>

namespace Platform {

namespace {

using std::chrono::nanoseconds;

// The longest watch for an answer once the other side has taken the turn: enough for the answer to
// a short statement, the longest hand-off worth keeping a processor for.
constexpr nanoseconds kLongestAnswerWatch{50'000};
// The longest watch for the other side to take the turn while it runs: a watching process sees a
// set within a few microseconds. A place that has seen the other side woken from sleep watches as
// long as its trial (see Learn).
constexpr nanoseconds kLongestTurnWatch{20'000};
// The watch for the turn of a place that has not learnt yet.
constexpr nanoseconds kFirstTurnWatch{10'000};
// Watches shorter than this are not worth it: the wait sleeps at once.
constexpr nanoseconds kShortestTurnWatch{1'000};
// The trial watch before any wait has slept, and the limits of the learnt one: a wake-up on an idle
// processor of a desktop machine takes some tens of microseconds, and a trial longer than the
// upper limit would cost more than it could save.
constexpr nanoseconds kFirstTrialWatch{50'000};
constexpr nanoseconds kShortestTrialWatch{10'000};
constexpr nanoseconds kLongestTrialWatch{200'000};
// A place that has stopped watching tries a watch again after this many waits; each trial that
// fails doubles it, up to the most.
constexpr uint32_t kFewestWaitsBetweenTrials = 16;
constexpr uint32_t kMostWaitsBetweenTrials = 1024;
// Looks at the events between clock reads.
constexpr int kLooksBetweenClockReads = 16;

nanoseconds SteadyNow() {
    return std::chrono::steady_clock::now().time_since_epoch();
}

} // namespace

HandOffWait::HandOffWait() : HandOffWait(SteadyNow) {}

HandOffWait::HandOffWait(Clock clock)
    : clock_(std::move(clock)), turnWatch_(kFirstTurnWatch), trialWatch_(kFirstTrialWatch),
      waitsBetweenTrials_(kFewestWaitsBetweenTrials) {}

uint32_t HandOffWait::Wait(SharedEvent& answer, uint32_t timeoutMs, const SharedEvent& given) {
    if (timeoutMs == 0) {
        return WaitForObject(answer, 0, nanoseconds::zero());
    }
    const nanoseconds start = clock_();
    const nanoseconds turnWatch = NextTurnWatch();
    Watched watched = Watched::TurnNotTaken; // a wait that sleeps at once does not see it either
    if (turnWatch > nanoseconds::zero()) {
        watched = Watch(answer, given, start, turnWatch);
        // A manual-reset event seen set is what a wait would return for, and the wait leaves it set.
        if (watched == Watched::Answered) {
            return kWaitObject0;
        }
    }
    uint32_t result = WaitForObject(answer, timeoutMs, nanoseconds::zero());
    // Only an answer that needed this side woken tells how long a trial must be; one that came late
    // after the turn was seen taken tells of the other side's work.
    if (result == kWaitObject0 && watched == Watched::TurnNotTaken) {
        LearnSleptAnswer(clock_() - start);
    }
    return result;
}

nanoseconds HandOffWait::NextTurnWatch() {
    trying_ = false;
    if (turnWatch_ > nanoseconds::zero()) {
        return turnWatch_;
    }
    if (++waitsWithoutWatch_ < waitsBetweenTrials_) {
        return nanoseconds::zero();
    }
    waitsWithoutWatch_ = 0;
    trying_ = true;
    return trialWatch_;
}

HandOffWait::Watched HandOffWait::Watch(const SharedEvent& answer, const SharedEvent& given,
                                        nanoseconds start, nanoseconds turnWatch) {
    std::optional<nanoseconds> tookTurn;
    for (;;) {
        for (int look = 0; look < kLooksBetweenClockReads; ++look) {
            const bool answered = answer.IsSet();
            if (!tookTurn && (answered || !given.IsSet())) {
                // A turn taken later than the watch was meant to last counts as not taken in time,
                // whenever this side happened to look.
                const nanoseconds took = clock_() - start;
                if (took > turnWatch) {
                    Learn(false, took);
                    return answered ? Watched::Answered : Watched::TurnNotTaken;
                }
                tookTurn = took;
                Learn(true, took);
            }
            if (answered) {
                return Watched::Answered;
            }
            CpuRelax();
        }
        const nanoseconds watched = clock_() - start;
        if (!tookTurn && watched >= turnWatch) {
            Learn(false, watched);
            return Watched::TurnNotTaken;
        }
        if (tookTurn && watched >= *tookTurn + kLongestAnswerWatch) {
            return Watched::AnswerLate;
        }
    }
}

void HandOffWait::Learn(bool turnTaken, nanoseconds tookTurn) {
    if (turnTaken) {
        // The other side runs, or was woken within the trial: watch at least twice what it took.
        const nanoseconds longest = std::max(kLongestTurnWatch, trialWatch_);
        turnWatch_ = std::clamp(std::max(turnWatch_, 2 * tookTurn), kShortestTurnWatch, longest);
        waitsBetweenTrials_ = kFewestWaitsBetweenTrials;
    } else if (trying_) {
        waitsBetweenTrials_ = std::min(2 * waitsBetweenTrials_, kMostWaitsBetweenTrials);
    } else if ((turnWatch_ /= 2) < kShortestTurnWatch) {
        turnWatch_ = nanoseconds::zero();
        waitsWithoutWatch_ = 0;
    }
}

void HandOffWait::LearnSleptAnswer(nanoseconds tookAnswer) {
    // An average over the last few slept answers: one late answer (a long statement, a busy moment)
    // moves the trial only a little.
    const nanoseconds sample = std::clamp(tookAnswer, kShortestTrialWatch, kLongestTrialWatch);
    trialWatch_ = (3 * trialWatch_ + sample) / 4;
}

} // namespace Platform
