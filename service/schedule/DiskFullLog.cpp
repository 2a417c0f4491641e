/*
 * Logs a full disk on its own connection, with both reports taken under one mutex and
 * failed-request entries spaced by at least 60 seconds of the clock.
 */
#include "service/schedule/DiskFullLog.h"

namespace SchedulerService {

namespace {
constexpr std::int64_t kSecondsBetweenReports = 60;
}

DiskFullLog::DiskFullLog(const std::string& logDatabase, const Clock& clock)
    : clock_(clock), connection_(logDatabase), log_(connection_, clock) {}

void DiskFullLog::ReportAtStart(const std::string& report) {
    std::lock_guard<std::mutex> guard(lock_);
    log_.Error(report);
    // A start report also starts the quiet time, so a failed request within the next 60 seconds is
    // not logged.
    lastReport_ = clock_.Now();
}

void DiskFullLog::ReportFailedRequest(const std::string& message) {
    std::lock_guard<std::mutex> guard(lock_);
    const std::int64_t now = clock_.Now();
    // A clock set back makes the difference negative, which keeps reports silent until the clock
    // passes the last report by a minute.
    if (lastReport_ && now - *lastReport_ < kSecondsBetweenReports) {
        return;
    }
    lastReport_ = now;
    log_.Error("A change a program asked for was not stored: " + message);
}

} // namespace SchedulerService
