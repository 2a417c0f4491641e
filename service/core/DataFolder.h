#pragma once

#include <memory>
#include <string>

namespace Platform {
class ExclusiveFileLock;
}

namespace SchedulerService {

// Where the service keeps its files.
struct DataFolder {
    std::string folder;       // absolute
    std::string mainDatabase; // the jobs, groups, rules, occurrences, runs and settings
    std::string logDatabase;  // the scheduler's log
    std::string settingsFile; // "Settings.xml", which names the two databases for the Options page
    std::string reserveFile;  // room kept aside for a disk that runs full
};

// $XDG_DATA_HOME/Larkwheel, or ~/.local/share/Larkwheel when XDG_DATA_HOME is unset or not absolute.
// Throws std::runtime_error when neither can be told.
std::string DefaultDataFolder();

// Makes the folder (owner-only when it is new) and answers its path, resolved (no link, no "..")
// and the paths of the files in it. Throws std::runtime_error when it cannot be made, when it is
// reached through a link another account could have chosen, or when it, or a folder above it, is
// not the user's alone (OwnerOnlyRefusal.h).
DataFolder PrepareDataFolder(const std::string& folder);

// Locks the folder itself for this service alone, for as long as the lock lives. Throws
// std::runtime_error when another service holds it, or it cannot be locked.
std::unique_ptr<Platform::ExclusiveFileLock> LockDataFolder(const DataFolder& data);

// Makes "Settings.xml" name both databases: rewritten, as a whole so that a reader never sees half
// of it, only when its content differs. Answers why a rewrite failed (a full disk, say), or empty;
// after a failure the old file is as it was and no temporary file is left. Throws
// std::runtime_error when the file there is not the user's own.
std::string UpdateSettingsFile(const DataFolder& data);

// Keeps room aside on the data folder's disk, and gives it back when the disk is full: SQLite needs
// new blocks on each first open of a database (its shared-memory index), and the service some to log
// its state, so a service on a full disk could otherwise not even serve what is stored. Answers a
// report of a full disk, or empty.
std::string SettleSpaceReserve(const DataFolder& data);

// Makes the reserve file, or finds it there, where the disk has room for it and as much again, so
// that the reserve itself never fills a disk; answers whether the room is kept aside now. `failure`
// takes why the file could not be made on a disk with room, and is emptied otherwise.
bool KeepRoomAside(const DataFolder& data, std::string& failure);

} // namespace SchedulerService
