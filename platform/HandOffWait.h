#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace Platform {

class SharedEvent;

// One place where a process waits for another process's answer in a hand-off: a mailbox passed
// back and forth with two events, each side setting its event to give the turn and resetting the
// other side's event when it takes the turn. Watching for the answer instead of sleeping saves the
// cost of being woken, but only while the other process runs on another processor. On a machine
// whose processors are all busy the woken process often waits for the very processor the watcher
// holds, and a watch then only delays the answer.
//
// So a wait watches only while the other side shows that it runs: it watches for a while for the
// other side to take the turn (reset the event this side set), learnt at this place from the last
// waits, and once the turn is taken, up to a limit for the answer itself. Each time the turn was
// not taken in that while it is halved, down to sleeping at once; each time it was, it is made a
// little longer than that took.
//
// A place that sleeps at once tries a watch now and then to notice that the other side answers
// quickly again. On an idle processor, waking a sleeping process takes far longer than a watching
// one needs to see a set, so the trial is as long as this place's answers took while it slept (a
// wake-up of the other side, its work and this side's own wake-up), measured here and held within
// limits. A trial that fails makes the next one come later, so that a contended machine keeps
// sleeping at once; one that succeeds brings the place back to watching.
class HandOffWait {
public:
    // The monotonic clock the wait measures its watches with (tests feed their own).
    using Clock = std::function<std::chrono::nanoseconds()>;

    HandOffWait();
    explicit HandOffWait(Clock clock);

    // Waits for `answer` as WaitForObject does; `given` is the event this side set to give the turn.
    uint32_t Wait(SharedEvent& answer, uint32_t timeoutMs, const SharedEvent& given);

    // How long the next wait will watch for the turn to be taken (zero: it sleeps at once, unless
    // it is due for a trial).
    std::chrono::nanoseconds TurnWatch() const { return turnWatch_; }
    // How long a trial watch lasts: learnt from the answers of waits that slept.
    std::chrono::nanoseconds TrialWatch() const { return trialWatch_; }

private:
    enum class Watched { Answered, TurnNotTaken, AnswerLate };
    // Watches until the answer comes, or until the turn is not taken in time or the answer does not
    // come within the limit after it was.
    Watched Watch(const SharedEvent& answer, const SharedEvent& given, std::chrono::nanoseconds start,
                  std::chrono::nanoseconds turnWatch);
    // The watch for the turn this wait starts with: the learnt one, or a trial when one is due.
    std::chrono::nanoseconds NextTurnWatch();
    void Learn(bool turnTaken, std::chrono::nanoseconds tookTurn);
    void LearnSleptAnswer(std::chrono::nanoseconds tookAnswer);

    Clock clock_;
    std::chrono::nanoseconds turnWatch_;
    std::chrono::nanoseconds trialWatch_;
    uint32_t waitsWithoutWatch_ = 0;
    uint32_t waitsBetweenTrials_;
    bool trying_ = false;
};

} // namespace Platform
