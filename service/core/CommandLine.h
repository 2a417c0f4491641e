#pragma once

#include "service/core/Service.h"

#include <string>
#include <vector>

namespace SchedulerService {

struct CommandLine {
    ServiceOptions options;
    bool runJobs = true; // false: serve the databases only
    bool showHelp = false;
    std::string error; // not empty when the arguments make no sense
};

// Reads the program's arguments (without the program name):
//   --data-dir DIR (or --data-dir=DIR)   the data folder
//   --instance NAME (or --instance=NAME) channels of their own, for tests beside the user's service
//   --no-jobs                            serve the databases but run no jobs (tests of the data layer)
//   --help
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

std::string UsageText();

} // namespace SchedulerService
