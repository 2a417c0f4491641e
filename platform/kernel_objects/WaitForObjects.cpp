#include "platform/kernel_objects/WaitForObjects.h"

#include "platform/kernel_objects/Futex.h"
#include "platform/system/LastError.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace Platform {

namespace {

// Before a wait first sleeps it watches the wake words this long, unless told otherwise: the other
// side of a hand-off between two processes answers within microseconds, and going to sleep and
// being woken costs tens of them. Waits that last longer lose no more than this much processor time.
constexpr std::chrono::nanoseconds kDefaultWatch{20'000};

} // namespace

// One wait on one or several objects: look at every object in index order, and sleep on all their
// wake words between looks. Each wake word is read before its object is tried, so a change that
// comes between the try and the sleep makes the sleep return at once.
class WaitOperation {
public:
    static uint32_t Run(WaitableObject* const* objects, size_t count, uint32_t timeoutMs,
                        std::chrono::nanoseconds watch) {
        if (!Acceptable(objects, count)) {
            return kWaitFailed;
        }
        std::array<uint32_t, kMaximumWaitObjects> waitStarts{};
        Begin(objects, count, waitStarts);
        return Run(objects, count, waitStarts, timeoutMs, watch);
    }

    // Where each object's wait starts: what it is compared with when the wait tries it.
    static void Begin(WaitableObject* const* objects, size_t count,
                      std::array<uint32_t, kMaximumWaitObjects>& waitStarts) {
        for (size_t i = 0; i < count; ++i) {
            waitStarts[i] = objects[i]->BeginWait();
        }
    }

    // The wait of objects already found acceptable, from the starts Begin gave.
    static uint32_t Run(WaitableObject* const* objects, size_t count,
                        const std::array<uint32_t, kMaximumWaitObjects>& waitStarts, uint32_t timeoutMs,
                        std::chrono::nanoseconds watch) {
        uint32_t longestSleepMs = kInfinite;
        for (size_t i = 0; i < count; ++i) {
            longestSleepMs = std::min(longestSleepMs, objects[i]->LongestSleepMs());
        }
        std::optional<MonotonicNs> deadline;
        if (timeoutMs != kInfinite) {
            deadline = MonotonicNow() + Milliseconds(timeoutMs);
        }
        std::array<FutexExpectation, kMaximumWaitObjects> expectations{};
        bool watched = watch.count() <= 0; // a watch of zero is over before it begins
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
                sleepUntil = std::min(deadline.value_or(INT64_MAX), now + Milliseconds(longestSleepMs));
            }
            if (!watched) {
                watched = true;
                if (SpinWhileUnchanged(expectations.data(), count,
                                       std::min(now + watch.count(), sleepUntil.value_or(INT64_MAX)))) {
                    continue;
                }
            }
            Sleep(objects, count, expectations.data(), sleepUntil);
        }
    }

private:
    // Sleeps counted among each object's sleepers, for those that count them.
    static void Sleep(WaitableObject* const* objects, size_t count, const FutexExpectation* expectations,
                      std::optional<MonotonicNs> sleepUntil) {
        for (size_t i = 0; i < count; ++i) {
            if (std::atomic<uint32_t>* sleepers = objects[i]->SleeperCount()) {
                sleepers->fetch_add(1);
            }
        }
        FutexWaitAny(expectations, count, sleepUntil);
        for (size_t i = 0; i < count; ++i) {
            if (std::atomic<uint32_t>* sleepers = objects[i]->SleeperCount()) {
                sleepers->fetch_sub(1);
            }
        }
    }

    // Sets the last error and answers false for a list that cannot be waited on.
    static bool Acceptable(WaitableObject* const* objects, size_t count) {
        if (count == 0 || count > kMaximumWaitObjects ||
            std::any_of(objects, objects + count, [](WaitableObject* o) { return o == nullptr; })) {
            SetLastError(kErrorInvalidParameter);
            return false;
        }
        if (std::any_of(objects, objects + count, [](WaitableObject* o) { return !o->CanWait(); })) {
            SetLastError(kErrorAccessDenied);
            return false;
        }
        return true;
    }

    static MonotonicNs Milliseconds(uint32_t ms) { return static_cast<MonotonicNs>(ms) * 1'000'000; }

    friend class BegunWait;
};

uint32_t WaitForObject(WaitableObject& object, uint32_t timeoutMs) {
    return WaitForObject(object, timeoutMs, kDefaultWatch);
}

uint32_t WaitForObject(WaitableObject& object, uint32_t timeoutMs, std::chrono::nanoseconds watch) {
    WaitableObject* objects[] = {&object};
    return WaitOperation::Run(objects, 1, timeoutMs, watch);
}

uint32_t WaitForAnyObject(const std::vector<WaitableObject*>& objects, uint32_t timeoutMs) {
    return WaitOperation::Run(objects.data(), objects.size(), timeoutMs, kDefaultWatch);
}

BegunWait::BegunWait(std::vector<WaitableObject*> objects) : objects_(std::move(objects)) {
    if (WaitOperation::Acceptable(objects_.data(), objects_.size())) {
        WaitOperation::Begin(objects_.data(), objects_.size(), waitStarts_);
    }
}

uint32_t BegunWait::Wait(uint32_t timeoutMs) {
    if (!WaitOperation::Acceptable(objects_.data(), objects_.size())) {
        return kWaitFailed;
    }
    return WaitOperation::Run(objects_.data(), objects_.size(), waitStarts_, timeoutMs, kDefaultWatch);
}

} // namespace Platform
