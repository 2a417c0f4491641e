#pragma once

#include "platform/kernel_objects/WaitableObject.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

namespace Platform {

// Waits until the object is signalled (a semaphore: until one count is taken) or until timeoutMs
// (kInfinite: no limit) have passed. Returns kWaitObject0, kWaitTimeout, or kWaitFailed with the
// last error set.
uint32_t WaitForObject(WaitableObject& object, uint32_t timeoutMs);

// The same, choosing how long the wait watches the object before it first sleeps (the waits above
// watch for 20 microseconds; zero sleeps at once). Watching pays when another process is about to
// answer on another processor; it costs that processor, and on a machine without a free one it
// holds up the very process that would answer.
uint32_t WaitForObject(WaitableObject& object, uint32_t timeoutMs, std::chrono::nanoseconds watch);

// Waits until any of the objects is signalled; returns kWaitObject0 plus the lowest index of those
// signalled (only that one is taken), kWaitTimeout, or kWaitFailed with the last error set
// (kErrorInvalidParameter for no objects, more than kMaximumWaitObjects or a null entry). Named and
// unnamed objects of any kind may be mixed.
uint32_t WaitForAnyObject(const std::vector<WaitableObject*>& objects, uint32_t timeoutMs);

// A wait on any of the objects that begins when it is made and ends in Wait: an event set, or set
// and reset at once (a pulse), in between lets it through. A thread that reads shared state between
// the two, and sleeps only if nothing changed, thereby misses no change made after it began to read.
class BegunWait {
public:
    explicit BegunWait(std::vector<WaitableObject*> objects);

    // As WaitForAnyObject.
    uint32_t Wait(uint32_t timeoutMs);

private:
    std::vector<WaitableObject*> objects_;
    std::array<uint32_t, kMaximumWaitObjects> waitStarts_{};
};

} // namespace Platform
