/*
 * Stores the scheduler's log entries. Write stamps each entry with the clock's time and its cut
 * text, then stores it at once unless a Batch is alive. While one is, the entry waits for
 * WriteKept, which runs when the last Batch ends. WriteKept inserts every kept entry in one
 * transaction that marks SimpleLog changed; on any exception it prints the entries to standard
 * error, so a logging failure never reaches the caller.
 */
#include "service/schedule/ServiceLog.h"

#include "helpers/Log.h"
#include "helpers/TextConversion.h"
#include "service/schedule/SqlStatement.h"
#include "service/schedule/StoredText.h"
#include "service/schedule/WriteTransaction.h"

#include <iostream>

namespace SchedulerService {

ServiceLog::ServiceLog(SqliteConnection& logDatabase, const Clock& clock)
    : database_(logDatabase), clock_(clock) {}

void ServiceLog::Write(const char* type, const std::string& entry) {
    kept_.push_back({type, StoredText(entry), clock_.Now()});
    if (batches_ == 0) {
        WriteKept();
    }
}

void ServiceLog::WriteKept() {
    if (kept_.empty()) {
        return;
    }
    // The entries are moved out first, so that after a failure they are dropped instead of being
    // tried again with the next write; clear() puts the moved-from vector in a known empty state.
    std::vector<Entry> entries = std::move(kept_);
    kept_.clear();
    try {
        WriteTransaction transaction(database_);
        SqlStatement insert(database_, "INSERT INTO SimpleLog(SimpleLogEntry,SimpleLogType,SimpleLogGroup,"
                                       "SimpleLogDateTime) VALUES (?,?,?,?)");
        for (const Entry& entry : entries) {
            insert.Rewind();
            insert.Bind(1, entry.text)
                .Bind(2, std::string(entry.type))
                .Bind(3, std::string(kGroup))
                .Bind(4, entry.time)
                .Run();
        }
        transaction.Changed("SimpleLog");
        transaction.Commit();
    } catch (const std::exception& failure) {
        for (const Entry& entry : entries) {
            std::cerr << "larkwheel-scheduler: cannot write to the log (" << failure.what()
                      << "): " << entry.type << ": " << entry.text << std::endl;
        }
    }
}

std::string LogTimeText(std::int64_t utcSeconds) {
    return Larkwheel::Helper::WideToUtf8(Larkwheel::Helper::FormatTime(utcSeconds));
}

std::string LogJobText(const std::string& jobName) {
    return "Job '" + jobName + "'";
}

} // namespace SchedulerService
