#include "platform/HandOffWait.h"

#include "platform/Futex.h"
#include "platform/SharedEvent.h"
#include "platform/WaitForObjects.h"

#include <algorithm>

namespace Platform {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::nanoseconds;

// The longest watch for an answer once the other side has taken the turn: enough for the answer to
// a short statement, the longest hand-off worth keeping a processor for.
constexpr nanoseconds kLongestWatch{50'000};
// The longest watch for the other side to take the turn: a woken process on a free processor runs
// within a few microseconds.
constexpr nanoseconds kLongestTurnWatch{20'000};
// Watches shorter than this are not worth it: the wait sleeps at once.
constexpr nanoseconds kShortestTurnWatch{1'000};
// A place that has stopped watching tries a short watch again after this many waits.
constexpr uint32_t kWaitsBetweenTrials = 16;
constexpr nanoseconds kTrialTurnWatch{5'000};
// Looks at the events between clock reads.
constexpr int kLooksBetweenClockReads = 16;

} // namespace

uint32_t HandOffWait::Wait(SharedEvent& answer, uint32_t timeoutMs, const SharedEvent& given) {
    nanoseconds turnWatch = turnWatch_;
    if (turnWatch == nanoseconds::zero() && ++waitsWithoutWatch_ >= kWaitsBetweenTrials) {
        waitsWithoutWatch_ = 0;
        turnWatch = kTrialTurnWatch;
    }
    // A manual-reset event seen set is what a wait would return for, and the wait leaves it set.
    if (timeoutMs > 0 && turnWatch > nanoseconds::zero() && Watch(answer, given, turnWatch)) {
        return kWaitObject0;
    }
    return WaitForObject(answer, timeoutMs, nanoseconds::zero());
}

bool HandOffWait::Watch(const SharedEvent& answer, const SharedEvent& given, nanoseconds turnWatch) {
    const Clock::time_point start = Clock::now();
    bool turnTaken = false;
    for (;;) {
        for (int look = 0; look < kLooksBetweenClockReads; ++look) {
            if (answer.IsSet()) {
                if (!turnTaken) {
                    Learn(true, Clock::now() - start);
                }
                return true;
            }
            if (!turnTaken && !given.IsSet()) {
                turnTaken = true;
                Learn(true, Clock::now() - start);
            }
            CpuRelax();
        }
        const nanoseconds watched = Clock::now() - start;
        if ((!turnTaken && watched >= turnWatch) || watched >= kLongestWatch) {
            if (!turnTaken) {
                Learn(false, watched);
            }
            return false;
        }
    }
}

void HandOffWait::Learn(bool turnTaken, nanoseconds tookTurn) {
    if (turnTaken) {
        turnWatch_ = std::clamp(std::max(turnWatch_, 2 * tookTurn), kShortestTurnWatch, kLongestTurnWatch);
    } else if ((turnWatch_ /= 2) < kShortestTurnWatch) {
        turnWatch_ = nanoseconds::zero();
    }
}

} // namespace Platform
