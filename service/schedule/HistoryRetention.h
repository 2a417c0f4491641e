#pragma once

#include "service/core/SqliteConnection.h"
#include "service/schedule/TableVersions.h"

#include <cstdint>

namespace SchedulerService {

// How much history one purge removed.
struct PurgedHistory {
    int occurrences = 0;
    int runs = 0;
    int logEntries = 0;
};

// Removes the history that is older than the scheduler keeps it, so that it never fills the disk:
// finished occurrences and runs older than `historyDays` (SchedulerSettings::HistoryDays), and
// log entries older than 90 days. The latest run of each job stays with its occurrence, however old, so that
// every job's last status can still be seen. Pending, queued and running occurrences and runs stay.
PurgedHistory PurgeHistory(SqliteConnection& mainDatabase, SqliteConnection& logDatabase,
                           TableVersions& versions, std::int64_t now, int historyDays);

} // namespace SchedulerService
