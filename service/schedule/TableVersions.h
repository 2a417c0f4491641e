#pragma once

#include "service/core/SqliteConnection.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace SchedulerService {

// The update counters of DataObjectVersions as the scheduler saw them last, so that it can tell
// when somebody else (a client, through the channel) changed a table.
class TableVersions {
public:
    // Reads every counter and answers the tables whose counter moved since the last reading; at the
    // first reading, every table.
    std::set<std::string> TakeChanges(SqliteConnection& connection);

    // A commit of the scheduler itself raised the table's counter to `value`. When nobody else
    // moved it since the last reading, the change is no news to the scheduler.
    void NoteOwnChange(const std::string& table, std::int64_t value);

private:
    std::map<std::string, std::int64_t> seen_;
};

} // namespace SchedulerService
