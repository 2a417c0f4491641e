#pragma once

#include <chrono>
#include <cstdint>

namespace Platform {

// What one place of a hand-off has learnt about how long to watch for the other side before it
// sleeps (see HandOffWait, which measures and reports what each wait saw). It holds no clock and
// sees no events: it decides from the durations it is told, so the same observations always lead
// to the same watches.
//
// A place watches while the other side shows that it runs: it takes the turn (resets the event
// this side set) within the watch. Each time it does, the watch is made at least twice as long as
// that took (within a limit of a few tens of microseconds); each time it does not, the watch is
// halved, down to sleeping at once.
//
// A place that sleeps at once tries a watch now and then, to notice that the other side answers
// quickly again. Waking a sleeping process on an idle processor takes far longer than a watching
// one needs to see a set, so a trial lasts as long as this place's answers took while it slept
// (the other side's wake-up, its work and this side's own wake-up), measured here and held within
// limits. A trial that sees the turn taken brings the place back to (short) watches. A trial that does
// not makes the next one come later, so that on a contended machine, where the other side waits
// long for a processor, the place keeps sleeping at once.
class HandOffLearning {
public:
    using nanoseconds = std::chrono::nanoseconds;

    // How long the next wait watches for the turn to be taken: the learnt watch, a trial when one
    // is due, or zero (it sleeps at once).
    nanoseconds NextTurnWatch();
    // The wait that asked saw the turn taken (or the answer itself) `took` after it began. Later
    // than its watch counts as not in time, whenever the wait happened to look.
    void TurnTaken(nanoseconds took);
    // The wait that asked watched for its whole watch and the turn was not taken.
    void TurnNotTaken();
    // The wait that asked never saw the turn taken; it slept and was answered `took` after it
    // began.
    void AnsweredAfterSleep(nanoseconds took);

    // The learnt watch for the turn: zero while the place sleeps at once.
    nanoseconds TurnWatch() const { return turnWatch_; }
    // How long a trial watches.
    nanoseconds TrialWatch() const { return trialWatch_; }
    // How many waits sleep at once between two trials.
    uint32_t WaitsBetweenTrials() const { return waitsBetweenTrials_; }

private:
    void LearnTaken(nanoseconds took);
    void LearnNotTaken();

    nanoseconds turnWatch_{10'000};
    nanoseconds trialWatch_{50'000};
    nanoseconds currentWatch_{0}; // the watch the last NextTurnWatch gave
    uint32_t waitsBetweenTrials_ = 16;
    uint32_t waitsWithoutWatch_ = 0;
    bool trying_ = false;
};

} // namespace Platform
