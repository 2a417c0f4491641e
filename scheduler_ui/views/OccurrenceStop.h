#pragma once

#include "data/Database.h"

#include <cstdint>
#include <string>
#include <vector>

// One occurrence the user asked to stop, as the Scheduled Jobs list showed it.
struct OccurrenceStopRequest {
    std::u16string occurrenceId;
    std::u16string runId; // the run to abort; "" to cancel the occurrence before it starts
    std::u16string jobName;
    int64_t scheduledFor = 0;
};

// Cancels the occurrences and asks their runs to abort, all in one transaction, each only while
// its status still allows it (the database decides, not the list's last look); then reads each
// again. Answers "" when every request took effect, else the message that names each occurrence
// left unchanged with its current status. Throws Scheduler::Exception when the exchange fails.
std::u16string StopOccurrences(DataManager::Database& database,
                               const std::vector<OccurrenceStopRequest>& requests);
