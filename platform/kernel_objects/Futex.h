#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace Platform {

// A point on the monotonic clock, in nanoseconds.
using MonotonicNs = int64_t;
MonotonicNs MonotonicNow();

// One word to sleep on and the value it had when the sleeper last looked.
struct FutexExpectation {
    std::atomic<uint32_t>* word;
    uint32_t value;
};

// Sleeps until one of the words is woken or no longer holds its value, until the deadline (none:
// no limit), or for no reason at all (signals); callers look again in every case. Works on words in
// memory shared between processes. At most kMaximumWaitObjects words.
void FutexWaitAny(const FutexExpectation* expectations, size_t count, std::optional<MonotonicNs> deadline);

// Watches the words without sleeping until one of them no longer holds its value (true) or the
// deadline passes (false).
bool SpinWhileUnchanged(const FutexExpectation* expectations, size_t count, MonotonicNs deadline);

// Tells the processor that this is a spin loop, so that it spares the other hardware thread.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Wakes every sleeper on the word, in any process.
void FutexWakeAll(std::atomic<uint32_t>& word);

} // namespace Platform
