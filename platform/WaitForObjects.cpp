#include "platform/WaitForObjects.h"

#include "platform/Futex.h"
#include "platform/LastError.h"

#include <algorithm>
#include <array>
#include <optional>

namespace Platform {

namespace {

// Before a wait first sleeps it watches the wake words this long: the other side of a hand-off
// between two processes answers within microseconds, and going to sleep and being woken costs tens
// of them. Waits that last longer lose no more than this much processor time.
constexpr MonotonicNs kSpinBeforeSleepNs = 20'000;

} // namespace

// One wait on one or several objects: look at every object in index order, and sleep on all their
// wake words between looks. Each wake word is read before its object is tried, so a change that
// comes between the try and the sleep makes the sleep return at once.
class WaitOperation {
public:
    static uint32_t Run(WaitableObject* const* objects, size_t count, uint32_t timeoutMs) {
        if (count == 0 || count > kMaximumWaitObjects ||
            std::any_of(objects, objects + count, [](WaitableObject* o) { return o == nullptr; })) {
            SetLastError(kErrorInvalidParameter);
            return kWaitFailed;
        }
        std::array<uint32_t, kMaximumWaitObjects> waitStarts{};
        std::array<FutexExpectation, kMaximumWaitObjects> expectations{};
        uint32_t longestSleepMs = kInfinite;
        for (size_t i = 0; i < count; ++i) {
            if (!objects[i]->CanWait()) {
                SetLastError(kErrorAccessDenied);
                return kWaitFailed;
            }
            waitStarts[i] = objects[i]->BeginWait();
            longestSleepMs = std::min(longestSleepMs, objects[i]->LongestSleepMs());
        }
        const MonotonicNs start = MonotonicNow();
        std::optional<MonotonicNs> deadline;
        if (timeoutMs != kInfinite) {
            deadline = start + Milliseconds(timeoutMs);
        }
        bool spun = false;
        for (;;) {
            for (size_t i = 0; i < count; ++i) {
                expectations[i] = {&objects[i]->WakeWord(), objects[i]->WakeWord().load()};
                if (objects[i]->TryAcquire(waitStarts[i])) {
                    return kWaitObject0 + static_cast<uint32_t>(i);
                }
            }
            const MonotonicNs now = MonotonicNow();
            if (deadline && now >= *deadline) {
                return kWaitTimeout;
            }
            std::optional<MonotonicNs> sleepUntil = deadline;
            if (longestSleepMs != kInfinite) {
                MonotonicNs lookAgain = now + Milliseconds(longestSleepMs);
                sleepUntil = deadline ? std::min(*deadline, lookAgain) : lookAgain;
            }
            if (!spun) {
                spun = true;
                MonotonicNs spinUntil =
                    std::min(now + kSpinBeforeSleepNs, sleepUntil.value_or(now + kSpinBeforeSleepNs));
                if (SpinWhileUnchanged(expectations.data(), count, spinUntil)) {
                    continue;
                }
            }
            FutexWaitAny(expectations.data(), count, sleepUntil);
        }
    }

private:
    static MonotonicNs Milliseconds(uint32_t ms) { return static_cast<MonotonicNs>(ms) * 1'000'000; }
};

uint32_t WaitForObject(WaitableObject& object, uint32_t timeoutMs) {
    WaitableObject* objects[] = {&object};
    return WaitOperation::Run(objects, 1, timeoutMs);
}

uint32_t WaitForAnyObject(const std::vector<WaitableObject*>& objects, uint32_t timeoutMs) {
    return WaitOperation::Run(objects.data(), objects.size(), timeoutMs);
}

} // namespace Platform
