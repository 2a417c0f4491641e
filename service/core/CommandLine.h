#pragma once

#include "service/core/Service.h"

#include <string>
#include <vector>

namespace SchedulerService {

struct CommandLine {
    ServiceOptions options;
    bool showHelp = false;
    std::string error; // not empty when the arguments make no sense
};

// Reads the program's arguments (without the program name):
//   --data-dir DIR (or --data-dir=DIR)   the data folder
//   --instance NAME (or --instance=NAME) channels of their own, for tests beside the user's service
//   --help
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

std::string UsageText();

} // namespace SchedulerService
