#pragma once

#include "platform/kernel_objects/HandOffLearning.h"

#include <chrono>
#include <cstdint>

namespace Platform {

class SharedEvent;

// One place where a process waits for another process's answer in a hand-off: a mailbox passed
// back and forth with two events, each side setting its event to give the turn and resetting the
// other side's event when it takes the turn. Watching for the answer instead of sleeping saves the
// cost of being woken, but only while the other process runs on another processor. On a machine
// whose processors are all busy the woken process often waits for the very processor the watcher
// holds, and a watch then only delays the answer.
//
// So a wait watches only while the other side shows that it runs: it watches for the other side
// to take the turn (reset the event this side set) for as long as this place has learnt (see
// HandOffLearning, which each wait tells what it saw), and once the turn is taken, up to a limit
// for the answer itself.
class HandOffWait {
public:
    // Waits for `answer` as WaitForObject does; `given` is the event this side set to give the turn.
    uint32_t Wait(SharedEvent& answer, uint32_t timeoutMs, const SharedEvent& given);

    // How long the next wait will watch for the turn to be taken (zero: it sleeps at once, unless
    // a trial is due).
    std::chrono::nanoseconds TurnWatch() const { return learning_.TurnWatch(); }

private:
    enum class Watched { Answered, TurnNotTaken, AnswerLate };
    // Watches until the answer comes, or until the turn is not taken within `turnWatch` or the
    // answer does not come within the limit after it was; tells the learning what it saw.
    Watched Watch(const SharedEvent& answer, const SharedEvent& given, std::chrono::nanoseconds turnWatch);

    HandOffLearning learning_;
};

} // namespace Platform
