#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Platform {

// Time-outs and results of the waits, numbered as WaitForSingleObject and WaitForMultipleObjects
// number them.
constexpr uint32_t kInfinite = 0xFFFFFFFF;
constexpr uint32_t kWaitObject0 = 0;
constexpr uint32_t kWaitTimeout = 258;
constexpr uint32_t kWaitFailed = 0xFFFFFFFF;
constexpr size_t kMaximumWaitObjects = 64;

class WaitOperation;

// Something a thread can wait for: an event (until it is set) or a semaphore (until it can take a
// count). The waits themselves are in WaitForObjects.h; this is what they need of each object.
class WaitableObject {
public:
    virtual ~WaitableObject() = default;

protected:
    WaitableObject() = default;
    WaitableObject(const WaitableObject&) = delete;
    WaitableObject& operator=(const WaitableObject&) = delete;

private:
    friend class WaitOperation;

    // False when this handle may not be waited on (kErrorAccessDenied).
    virtual bool CanWait() const { return true; }
    // Called once when a wait begins; the result goes to every attempt of that wait.
    virtual uint32_t BeginWait() { return 0; }
    // The word a waiter sleeps on. Every change of the object's state that may let a waiter through
    // changes this word and wakes its sleepers.
    virtual std::atomic<uint32_t>& WakeWord() = 0;
    // Where a waiter counts itself while it sleeps on the wake word, for objects that wake only when
    // someone sleeps; null when the object always wakes.
    virtual std::atomic<uint32_t>* SleeperCount() { return nullptr; }
    // Takes the object when it is signalled and answers whether the waiter may return.
    virtual bool TryAcquire(uint32_t waitStart) = 0;
    // The longest a waiter may sleep before it tries again without being woken.
    virtual uint32_t LongestSleepMs() const { return kInfinite; }
};

} // namespace Platform
