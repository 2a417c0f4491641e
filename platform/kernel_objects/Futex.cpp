/*
 * Puts the futex system calls behind waiting on and waking 32-bit words that may lie in memory
 * shared between processes, so none of them uses the private flag. Deadlines are absolute points
 * on the monotonic clock given by MonotonicNow. A wait on one word uses FUTEX_WAIT_BITSET and a
 * wait on several uses futex_waitv; without futex_waitv it is a short sleep on the first word
 * only.
 */
#include "platform/kernel_objects/Futex.h"

#include "platform/kernel_objects/WaitableObject.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Platform {

namespace {

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free,
              "futex words must be plain 32-bit words");

// Without futex_waitv (kernels before 5.16) a wait on several words sleeps on the first one and
// looks at the others this often.
constexpr MonotonicNs kSeveralWordsPollNs = 5'000'000;

constexpr MonotonicNs kNsPerSecond = 1'000'000'000;

timespec ToTimespec(MonotonicNs ns) {
    // For example 1,500,000,000 ns gives 1 s and 500,000,000 ns.
    return timespec{static_cast<time_t>(ns / kNsPerSecond), static_cast<long>(ns % kNsPerSecond)};
}

uint32_t* Address(std::atomic<uint32_t>* word) {
    return reinterpret_cast<uint32_t*>(word);
}

// Sleeps on one word with an absolute deadline on the monotonic clock.
void WaitOne(const FutexExpectation& expectation, std::optional<MonotonicNs> deadline) {
    timespec until{};
    if (deadline) {
        until = ToTimespec(*deadline);
    }
    // FUTEX_WAIT_BITSET without FUTEX_CLOCK_REALTIME takes the timeout as an absolute time on
    // CLOCK_MONOTONIC, and returns at once when the word no longer holds the value.
    syscall(SYS_futex, Address(expectation.word), FUTEX_WAIT_BITSET, expectation.value,
            deadline ? &until : nullptr, nullptr, FUTEX_BITSET_MATCH_ANY);
}

// Answers false when the kernel lacks futex_waitv.
bool WaitSeveral(const FutexExpectation* expectations, size_t count, std::optional<MonotonicNs> deadline) {
    futex_waitv waiters[kMaximumWaitObjects] = {};
    for (size_t i = 0; i < count; ++i) {
        waiters[i].val = expectations[i].value;
        waiters[i].uaddr = reinterpret_cast<uintptr_t>(Address(expectations[i].word));
        waiters[i].flags = FUTEX_32; // shared between processes: no private flag
    }
    timespec until{};
    if (deadline) {
        until = ToTimespec(*deadline);
    }
    long result = syscall(SYS_futex_waitv, waiters, static_cast<unsigned>(count), 0u,
                          deadline ? &until : nullptr, CLOCK_MONOTONIC);
    // Every failure but ENOSYS, such as a word already changed or the deadline passed, still
    // counts as a finished wait.
    return result >= 0 || errno != ENOSYS;
}

} // namespace

MonotonicNs MonotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<MonotonicNs>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

void FutexWaitAny(const FutexExpectation* expectations, size_t count, std::optional<MonotonicNs> deadline) {
    if (count == 1) {
        WaitOne(expectations[0], deadline);
        return;
    }
    if (count == 0 || WaitSeveral(expectations, count, deadline)) {
        return;
    }
    MonotonicNs pollUntil = MonotonicNow() + kSeveralWordsPollNs;
    // Bounds the sleep so that the other words are looked at again within 5 ms: with a deadline 2
    // ms away it sleeps 2 ms.
    WaitOne(expectations[0], deadline ? std::min(*deadline, pollUntil) : pollUntil);
}

bool SpinWhileUnchanged(const FutexExpectation* expectations, size_t count, MonotonicNs deadline) {
    constexpr int kLooksBetweenClockReads = 64;
    for (;;) {
        for (int look = 0; look < kLooksBetweenClockReads; ++look) {
            for (size_t i = 0; i < count; ++i) {
                if (expectations[i].word->load(std::memory_order_relaxed) != expectations[i].value) {
                    return true;
                }
            }
            CpuRelax();
        }
        // The clock is read only every 64 passes, so the deadline may be overrun by up to that
        // many passes.
        if (MonotonicNow() >= deadline) {
            return false;
        }
    }
}

void FutexWakeAll(std::atomic<uint32_t>& word) {
    syscall(SYS_futex, Address(&word), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

} // namespace Platform
