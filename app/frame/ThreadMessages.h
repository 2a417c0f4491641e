#pragma once

// The messages that background threads post to windows, as wxThreadEvents whose id is the message
// number, whose int is the message's first parameter and whose payload is its second.
namespace ThreadMessages {

constexpr int kUser = 0x400;
constexpr int kListRowsReady = kUser + 100;        // a refreshing list's rows are ready (to the list)
constexpr int kTreeDataReady = kUser + 101;        // a refreshing tree's data is ready (to the tree)
constexpr int kLoadingJobGroups = kUser + 102;     // 1 before, 0 after loading (to the main frame)
constexpr int kLoadingJobs = kUser + 103;          // the same for the jobs
constexpr int kLoadingScheduledJobs = kUser + 104; // the same for the scheduled jobs
constexpr int kScriptError = kUser + 105;          // a script ended with an error; payload: the runner

} // namespace ThreadMessages
