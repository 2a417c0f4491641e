#include "platform/kernel_objects/HandOffWait.h"

#include "platform/kernel_objects/Futex.h"
#include "platform/kernel_objects/SharedEvent.h"
#include "platform/kernel_objects/WaitForObjects.h"

namespace Platform {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::nanoseconds;

// The longest watch for an answer once the other side has taken the turn: enough for the answer to
// a short statement, the longest hand-off worth keeping a processor for.
constexpr nanoseconds kLongestAnswerWatch{50'000};
// Looks at the events between clock reads.
constexpr int kLooksBetweenClockReads = 16;

} // namespace

uint32_t HandOffWait::Wait(SharedEvent& answer, uint32_t timeoutMs, const SharedEvent& given) {
    if (timeoutMs == 0) {
        return WaitForObject(answer, 0, nanoseconds::zero());
    }
    const Clock::time_point start = Clock::now();
    const nanoseconds turnWatch = learning_.NextTurnWatch();
    Watched watched = Watched::TurnNotTaken; // a wait that sleeps at once does not see it either
    if (turnWatch > nanoseconds::zero()) {
        watched = Watch(answer, given, turnWatch);
        // A manual-reset event seen set is what a wait would return for, and the wait leaves it set.
        if (watched == Watched::Answered) {
            return kWaitObject0;
        }
    }
    const uint32_t result = WaitForObject(answer, timeoutMs, nanoseconds::zero());
    // Only an answer that needed this side woken tells how long a trial must be; one that came
    // late after the turn was seen taken tells of the other side's work.
    if (result == kWaitObject0 && watched == Watched::TurnNotTaken) {
        learning_.AnsweredAfterSleep(Clock::now() - start);
    }
    return result;
}

HandOffWait::Watched HandOffWait::Watch(const SharedEvent& answer, const SharedEvent& given,
                                        nanoseconds turnWatch) {
    const Clock::time_point start = Clock::now();
    bool turnTaken = false;
    nanoseconds tookTurn{0};
    for (;;) {
        for (int look = 0; look < kLooksBetweenClockReads; ++look) {
            const bool answered = answer.IsSet();
            if (!turnTaken && (answered || !given.IsSet())) {
                tookTurn = Clock::now() - start;
                learning_.TurnTaken(tookTurn);
                // Seen later than the watch was meant to last, however it came to be seen so
                // late: the learning counts it as not taken in time, and so does the wait.
                if (tookTurn > turnWatch && !answered) {
                    return Watched::TurnNotTaken;
                }
                turnTaken = true;
            }
            if (answered) {
                return Watched::Answered;
            }
            CpuRelax();
        }
        const nanoseconds watched = Clock::now() - start;
        if (!turnTaken && watched >= turnWatch) {
            learning_.TurnNotTaken();
            return Watched::TurnNotTaken;
        }
        if (turnTaken && watched >= tookTurn + kLongestAnswerWatch) {
            return Watched::AnswerLate;
        }
    }
}

} // namespace Platform
