#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The status codes of scheduled occurrences (ExpandedScheduledItems.Status) and of job runs
// (JobInstances.JobInstanceStatus): one code space for both, stored in the databases, so a code
// never changes its number. The scheduler service moves occurrences and runs through them, the data
// layer cancels and aborts by them, and the front end shows them.
namespace Scheduler::RunStatus {

inline constexpr int32_t kScheduled = 0;
inline constexpr int32_t kSucceeded = 1;
inline constexpr int32_t kSomeFailed = 2;
inline constexpr int32_t kFailed = 3;
inline constexpr int32_t kQueued = 4;
inline constexpr int32_t kStarting = 5;
inline constexpr int32_t kExecuting = 6;
inline constexpr int32_t kCancelled = 7;
inline constexpr int32_t kMissed = 8;
inline constexpr int32_t kAbortInitiated = 9;
inline constexpr int32_t kAborted = 10;

// The codes are 0 to kCount - 1; the status pictures of the views follow the same order.
inline constexpr int32_t kCount = 11;

struct Named {
    int32_t code;
    std::u16string_view text;
};

// What the views show for each code.
inline constexpr std::array<Named, kCount> kTexts{{
    {kScheduled, u"Scheduled"},
    {kSucceeded, u"Succeeded"},
    {kSomeFailed, u"Succeeded (SomeFailed)"},
    {kFailed, u"Failed"},
    {kQueued, u"Queued"},
    {kStarting, u"Starting"},
    {kExecuting, u"Executing"},
    {kCancelled, u"Cancelled"},
    {kMissed, u"Missed"},
    {kAbortInitiated, u"Abort initiated"},
    {kAborted, u"Aborted"},
}};

// An occurrence that waits for its time or for a free slot: no run has claimed it yet.
inline constexpr std::array kWaiting{kScheduled, kQueued};
// A run (and its occurrence) that has started and not ended: the scheduler still owns it.
inline constexpr std::array kOpen{kStarting, kExecuting, kAbortInitiated};
// A run that is running and may be asked to abort.
inline constexpr std::array kRunning{kStarting, kExecuting};
// Ended for good: nothing changes such an occurrence or run again.
inline constexpr std::array kFinal{kSucceeded, kSomeFailed, kFailed, kCancelled, kMissed, kAborted};
// A run that was started and came to an end of its own or by an abort.
inline constexpr std::array kRanToAnEnd{kSucceeded, kSomeFailed, kFailed, kAborted};

template <size_t N>
constexpr bool IsOneOf(const std::array<int32_t, N>& codes, int32_t code) {
    for (int32_t each : codes) {
        if (each == code) {
            return true;
        }
    }
    return false;
}

constexpr bool IsKnown(int32_t code) {
    return code >= 0 && code < kCount;
}

// The view's text of a code; "Unknown" for a code outside the table.
inline std::u16string Text(int32_t code) {
    return std::u16string(IsKnown(code) ? kTexts[code].text : u"Unknown");
}

// The codes as SQL's list for IN (...), as "5,6,9", in narrow or wide text.
template <class Char = char, size_t N>
std::basic_string<Char> SqlList(const std::array<int32_t, N>& codes) {
    std::string list;
    for (int32_t code : codes) {
        list += (list.empty() ? "" : ",") + std::to_string(code);
    }
    return std::basic_string<Char>(list.begin(), list.end());
}

namespace Checks {
constexpr bool EachCodeNamedOnceInOrder() {
    for (int32_t i = 0; i < kCount; ++i) {
        if (kTexts[i].code != i) {
            return false;
        }
    }
    return true;
}
// Every code is exactly one of waiting, open or final.
constexpr bool EachCodeInOneGroup() {
    for (int32_t code = 0; code < kCount; ++code) {
        if (IsOneOf(kWaiting, code) + IsOneOf(kOpen, code) + IsOneOf(kFinal, code) != 1) {
            return false;
        }
    }
    return true;
}
static_assert(EachCodeNamedOnceInOrder(), "each status code needs its text, in the order of the codes");
static_assert(EachCodeInOneGroup(), "each status code is waiting, open or final");
} // namespace Checks

} // namespace Scheduler::RunStatus
