#include "platform/kernel_objects/HandOffLearning.h"

#include <algorithm>

namespace Platform {

namespace {

using std::chrono::nanoseconds;

// The longest learnt watch: a watching process sees a set within a few microseconds. After a trial
// that saw the other side woken, the place watches no longer than this either: watching pays only
// once the other side watches too (its own trial sees this side answer at once), and a side that
// is only ever woken shows it by failing these short watches, which soon bring the place back to
// sleeping at once.
constexpr nanoseconds kLongestTurnWatch{20'000};
// Watches shorter than this are not worth it: the wait sleeps at once.
constexpr nanoseconds kShortestTurnWatch{1'000};
// The limits of a trial: a wake-up on an idle processor takes some tens of microseconds, and a
// longer trial would cost more than it could save.
constexpr nanoseconds kShortestTrialWatch{10'000};
constexpr nanoseconds kLongestTrialWatch{100'000};
// Waits that sleep at once between two trials: after each trial that fails twice as many, up to
// the most.
constexpr uint32_t kFewestWaitsBetweenTrials = 16;
constexpr uint32_t kMostWaitsBetweenTrials = 1024;

} // namespace

nanoseconds HandOffLearning::NextTurnWatch() {
    trying_ = false;
    if (turnWatch_ > nanoseconds::zero()) {
        currentWatch_ = turnWatch_;
    } else if (++waitsWithoutWatch_ >= waitsBetweenTrials_) {
        waitsWithoutWatch_ = 0;
        trying_ = true;
        currentWatch_ = trialWatch_;
    } else {
        currentWatch_ = nanoseconds::zero();
    }
    return currentWatch_;
}

void HandOffLearning::TurnTaken(nanoseconds took) {
    if (took > currentWatch_) {
        LearnNotTaken();
    } else {
        LearnTaken(took);
    }
}

void HandOffLearning::TurnNotTaken() {
    LearnNotTaken();
}

void HandOffLearning::AnsweredAfterSleep(nanoseconds took) {
    // An average over the last few: one late answer (a long statement, a busy moment) moves the
    // trial only a little.
    const nanoseconds sample = std::clamp(took, kShortestTrialWatch, kLongestTrialWatch);
    trialWatch_ = (3 * trialWatch_ + sample) / 4;
}

void HandOffLearning::LearnTaken(nanoseconds took) {
    turnWatch_ = std::clamp(std::max(turnWatch_, 2 * took), kShortestTurnWatch, kLongestTurnWatch);
    waitsBetweenTrials_ = kFewestWaitsBetweenTrials;
    waitsWithoutWatch_ = 0;
}

void HandOffLearning::LearnNotTaken() {
    if (trying_) {
        waitsBetweenTrials_ = std::min(2 * waitsBetweenTrials_, kMostWaitsBetweenTrials);
    } else if (turnWatch_ > nanoseconds::zero() && (turnWatch_ /= 2) < kShortestTurnWatch) {
        turnWatch_ = nanoseconds::zero();
        waitsWithoutWatch_ = 0;
    }
    trying_ = false;
}

} // namespace Platform
