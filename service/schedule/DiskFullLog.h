#pragma once

#include "service/core/SqliteConnection.h"
#include "service/schedule/Clock.h"
#include "service/schedule/ServiceLog.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace SchedulerService {

// Puts a full data disk into the service's log, on a connection of its own (the channels' threads
// report from their own threads). Failed requests are logged at most once a minute, so that a
// client that retries does not fill the log once there is room again; an entry that cannot be
// stored goes to standard error (ServiceLog).
class DiskFullLog {
public:
    DiskFullLog(const std::string& logDatabase, const Clock& clock);

    // The disk found full at start.
    void ReportAtStart(const std::string& report);
    // A request that failed on the full disk, with the message its client was answered.
    void ReportFailedRequest(const std::string& message);

private:
    const Clock& clock_;
    SqliteConnection connection_;
    std::mutex lock_;
    ServiceLog log_;
    std::optional<std::int64_t> lastReport_;
};

} // namespace SchedulerService
