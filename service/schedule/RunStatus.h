#pragma once

// The status codes of occurrences and runs, one code space for both.
namespace SchedulerService::RunStatus {

constexpr int kScheduled = 0;
constexpr int kSucceeded = 1;
constexpr int kSomeFailed = 2;
constexpr int kFailed = 3;
constexpr int kQueued = 4;
constexpr int kStarting = 5;
constexpr int kExecuting = 6;
constexpr int kCancelled = 7;
constexpr int kMissed = 8;
constexpr int kAbortInitiated = 9;
constexpr int kAborted = 10;

} // namespace SchedulerService::RunStatus
