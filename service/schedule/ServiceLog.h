#pragma once

#include "service/core/SqliteConnection.h"
#include "service/schedule/Clock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SchedulerService {

// The scheduler's entries in the scheduler's log (SimpleLog in the log database), in a group of
// their own, "Scheduler". Like the clients' log helpers, writing never fails towards the caller: an
// entry that cannot be stored goes to standard error instead.
class ServiceLog {
public:
    static constexpr const char* kGroup = "Scheduler";

    ServiceLog(SqliteConnection& logDatabase, const Clock& clock);

    void Info(const std::string& entry) { Write("Info", entry); }
    void Warning(const std::string& entry) { Write("Warning", entry); }
    void Error(const std::string& entry) { Write("Error", entry); }

    // While one lives, entries are kept and then written together, in one transaction, when it
    // goes: a pass that starts or ends many runs commits its log once.
    class Batch {
    public:
        explicit Batch(ServiceLog& log) : log_(log) { ++log_.batches_; }
        ~Batch() {
            if (--log_.batches_ == 0) {
                log_.WriteKept();
            }
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        ServiceLog& log_;
    };

private:
    struct Entry {
        const char* type;
        std::string text;
        std::int64_t time;
    };

    void Write(const char* type, const std::string& entry);
    void WriteKept();

    SqliteConnection& database_;
    const Clock& clock_;
    int batches_ = 0;
    std::vector<Entry> kept_;
};

// An instant as the log shows it: local time, "2026-03-29 02:30:00".
std::string LogTimeText(std::int64_t utcSeconds);

// A job as the log names it: "Job 'Backup'".
std::string LogJobText(const std::string& jobName);

} // namespace SchedulerService
