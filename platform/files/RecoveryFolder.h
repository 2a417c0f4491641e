#pragma once

#include <memory>
#include <string>
#include <vector>

// Where a program keeps copies of the user's unsaved work for the next start after it was ended
// from outside (a logout, a closed terminal). The copies may hold passwords (job scripts do), so
// the folder and everything in it are the user's alone: a root folder of mode 0700 that passes the
// same checks as the scheduler's data folder, in it one folder per running program (0700), locked
// for as long as that program runs, and files of mode 0600 that are created new (never through a
// link, never over a file that is there) and read only when they are still the user's alone. A
// program's folder whose lock is free belongs to a program that has ended.
namespace Platform {

// $XDG_STATE_HOME/Larkwheel/recovery, or ~/.local/state/Larkwheel/recovery when XDG_STATE_HOME is
// unset or not absolute; "" when neither can be told.
std::string DefaultRecoveryRoot();

class RecoveryFolder {
public:
    // Makes the root when missing and a new folder of this program in it, locked while the object
    // lives. Null when the root is not the user's alone (or cannot be made); `fault` then says why,
    // as a sentence that names the path.
    static std::unique_ptr<RecoveryFolder> Create(const std::string& root, std::string& fault);
    // The folders in the root of programs that have ended, each locked by this process while its
    // object lives, so that no other program offers or removes them meanwhile. Folders of running
    // programs and entries that are not the user's alone are left as they are.
    static std::vector<std::unique_ptr<RecoveryFolder>> TakeLeftFolders(const std::string& root);

    ~RecoveryFolder();
    RecoveryFolder(const RecoveryFolder&) = delete;
    RecoveryFolder& operator=(const RecoveryFolder&) = delete;

    const std::string& Path() const { return path_; }

    // Makes `copies` the folder's content: written as new files, each to the disk, then marked
    // whole, and only then are the copies written before removed. A program ended during the write
    // leaves the earlier set. False when a copy could not be written (the earlier set stays).
    bool Keep(const std::vector<std::string>& copies);
    // The copies of the last whole set, in the order they were kept; none when there is none.
    std::vector<std::string> Read() const;
    // Removes the copies and the folder; the lock goes with the object.
    void Remove();

private:
    RecoveryFolder(std::string path, int root, int folder, std::string name);

    std::vector<std::string> Names() const;
    void RemoveAllBut(const std::string& keptPrefix, const std::string& keptMark);

    std::string path_;
    int root_;   // the root folder, for removing this one
    int folder_; // this folder, open and locked
    std::string name_;
    unsigned generation_ = 0;
};

} // namespace Platform
