#pragma once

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
// So a wait watches only while the other side shows that it runs: it watches for a short time for
// the other side to take the turn (reset the event this side set), learnt at this place from the
// last waits, and once the turn is taken, up to a limit for the answer itself. Each time the turn
// was not taken within the short time it is halved (down to sleeping at once, with a short try now
// and then to notice that the machine is free again); each time it was, it is made a little longer
// than that took.
class HandOffWait {
public:
    // Waits for `answer` as WaitForObject does; `given` is the event this side set to give the turn.
    uint32_t Wait(SharedEvent& answer, uint32_t timeoutMs, const SharedEvent& given);

    // How long the next wait will watch for the turn to be taken.
    std::chrono::nanoseconds TurnWatch() const { return turnWatch_; }

private:
    // Watches until the answer comes (true), or until the turn is not taken in time or the answer
    // does not come within the limit (false).
    bool Watch(const SharedEvent& answer, const SharedEvent& given, std::chrono::nanoseconds turnWatch);
    void Learn(bool turnTaken, std::chrono::nanoseconds tookTurn);

    std::chrono::nanoseconds turnWatch_{10'000};
    uint32_t waitsWithoutWatch_ = 0;
};

} // namespace Platform
