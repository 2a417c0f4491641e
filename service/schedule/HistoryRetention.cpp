/*
 * Purges old history in two transactions, each committed on its own: runs and occurrences in the
 * main database first, then log entries in the log database. Each transaction marks a table
 * changed only when rows of it went, and the counts removed come back in PurgedHistory.
 */
#include "service/schedule/HistoryRetention.h"

#include "data/RunStatus.h"
#include "service/schedule/SqlStatement.h"
#include "service/schedule/WriteTransaction.h"

namespace SchedulerService {

namespace RunStatus = Scheduler::RunStatus;

namespace {

constexpr std::int64_t kSecondsPerDay = 24 * 3600;
// Log entries go after 90 days whatever historyDays is.
constexpr std::int64_t kLogDays = 90;

int CountOccurrences(SqliteConnection& db) {
    SqlStatement count(db, "SELECT COUNT(*) FROM ExpandedScheduledItems");
    count.Step();
    return count.Int(0);
}

void PurgeRunsAndOccurrences(SqliteConnection& db, TableVersions& versions, std::int64_t now, int historyDays,
                             PurgedHistory& purged) {
    // Worked: now 1 000 000 000 with historyDays 30 gives 1 000 000 000 - 2 592 000 = 997 408 000;
    // the product is 64-bit because kSecondsPerDay is.
    const std::int64_t cutoff = now - historyDays * kSecondsPerDay;
    WriteTransaction transaction(db, &versions);
    // Counted inside the transaction, before both deletions; the run deletion keeps each job's run
    // with the greatest StartedAt, since it removes a run only when a later one of the same job
    // exists.
    const int occurrencesBefore = CountOccurrences(db);
    // Deleting a run deletes the occurrence that started it.
    purged.runs = SqlStatement(db, "DELETE FROM JobInstances WHERE StartedAt<?1 AND JobInstanceStatus IN (" +
                                       RunStatus::SqlList(RunStatus::kRanToAnEnd) +
                                       ") AND StartedAt<(SELECT MAX(StartedAt) FROM JobInstances latest "
                                       "WHERE latest.JobID=JobInstances.JobID)")
                      .Bind(1, cutoff)
                      .Run();
    // Only final occurrences older than the cutoff that are tied to no run; an occurrence of a
    // kept run stays.
    SqlStatement(db, "DELETE FROM ExpandedScheduledItems WHERE OccurrenceDateTime<?1 AND Status IN (" +
                         RunStatus::SqlList(RunStatus::kFinal) + ") AND JobInstanceID IS NULL")
        .Bind(1, cutoff)
        .Run();
    // Taken as the drop in the count, not from this deletion's result, so that occurrences removed
    // with their runs are counted too.
    purged.occurrences = occurrencesBefore - CountOccurrences(db);
    // A purge that removed nothing marks no table changed.
    if (purged.runs > 0) {
        transaction.Changed("JobInstances");
    }
    if (purged.occurrences > 0) {
        transaction.Changed("ExpandedScheduledItems");
    }
    transaction.Commit();
}

void PurgeLog(SqliteConnection& db, std::int64_t now, PurgedHistory& purged) {
    WriteTransaction transaction(db);
    purged.logEntries = SqlStatement(db, "DELETE FROM SimpleLog WHERE SimpleLogDateTime<?")
                            .Bind(1, now - kLogDays * kSecondsPerDay)
                            .Run();
    if (purged.logEntries > 0) {
        transaction.Changed("SimpleLog");
    }
    transaction.Commit();
}

} // namespace

PurgedHistory PurgeHistory(SqliteConnection& mainDatabase, SqliteConnection& logDatabase,
                           TableVersions& versions, std::int64_t now, int historyDays) {
    PurgedHistory purged;
    PurgeRunsAndOccurrences(mainDatabase, versions, now, historyDays, purged);
    PurgeLog(logDatabase, now, purged);
    return purged;
}

} // namespace SchedulerService
