#pragma once

#include <string>

namespace SchedulerService {

// Where the service keeps its files.
struct DataFolder {
    std::string folder;       // absolute
    std::string mainDatabase; // the jobs, groups, rules, occurrences, runs and settings
    std::string logDatabase;  // the scheduler's log
    std::string settingsFile; // "Settings.xml", which names the two databases for the Options page
};

// $XDG_DATA_HOME/Larkwheel, or ~/.local/share/Larkwheel when XDG_DATA_HOME is unset or not absolute.
// Throws std::runtime_error when neither can be told.
std::string DefaultDataFolder();

// Makes the folder (owner-only when it is new) and answers the paths of the files in it.
// Throws std::runtime_error when it cannot be made.
DataFolder PrepareDataFolder(const std::string& folder);

// Writes "Settings.xml" with the paths of both databases, replacing the file as a whole so that a
// reader never sees half of it. Throws std::runtime_error.
void WriteSettingsFile(const DataFolder& data);

} // namespace SchedulerService
