/*
 * Keeps each running program's copies of unsaved work in a folder of its own under a checked root,
 * and hands later starts the folders of programs that have ended. Create and TakeLeftFolders both
 * run RootFault, open the resolved root without following a link, and hold each program folder
 * open under an flock lock; TakeLeftFolders skips folders whose lock is already held. Every later
 * file operation goes through that open folder descriptor rather than a path. Keep writes a
 * numbered set of copy files and then a whole mark before it removes older sets, and Read returns
 * only the highest marked set.
 */
#include "platform/files/RecoveryFolder.h"

#include "platform/files/OwnerOnlyFile.h"
#include "platform/system/SystemRandom.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

namespace fs = std::filesystem;

// A mark names one set; the copies of a set differ only in their trailing number, which gives
// their order.
constexpr const char* kCopyPrefix = "copy-"; // copy-<set>-<number>
constexpr const char* kWholeMark = "whole-"; // whole-<set>: the set was written in full
// A file larger than 256 MiB is not read at all, rather than read in part.
constexpr size_t kLargestCopy = 256 * 1024 * 1024;

// Whether the open entry is a folder or a file (as asked) of this user that no one else may use.
bool IsUsersAlone(int descriptor, bool folder) {
    // Every one of the 077 mode bits must be clear: 0700 and 0600 pass, 0750 and 0644 fail. The
    // owner is compared with the effective user, the one whose files this process creates.
    struct stat info {};
    return fstat(descriptor, &info) == 0 && (folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode)) &&
           info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

int OpenFolderAt(int parent, const char* name) {
    // O_NOFOLLOW makes a link in the name's place fail the open, and O_DIRECTORY makes a file fail
    // it, so only a real folder directly in the parent is reached.
    return openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool TryLock(int descriptor) {
    int taken;
    // LOCK_NB makes a lock held through another open description fail at once instead of waiting;
    // only an interrupted call is retried.
    while ((taken = flock(descriptor, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    return taken == 0;
}

bool WriteAll(int descriptor, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried, and a short write continues from where it stopped. A
        // write of zero bytes counts as failure, so the loop cannot spin.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

// A new file of mode 0600 in the folder holding the bytes, on the disk when this returns true.
bool WriteNewFile(int folder, const std::string& name, const std::string& bytes) {
    // O_EXCL with O_NOFOLLOW refuses any entry already of that name, link or file, so the bytes
    // only ever go into a file this call made.
    const int file = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) {
        return false;
    }
    // fsync before close puts the content on the disk before Keep writes the mark that vouches for
    // it.
    const bool written = WriteAll(file, bytes) && fsync(file) == 0;
    close(file);
    return written;
}

// The bytes of a regular file of the user's alone in the folder; false for anything else.
bool ReadUsersFile(int folder, const std::string& name, std::string& bytes) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; IsUsersAlone then refuses
    // anything but a regular file.
    const int file = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        return false;
    }
    bool read = IsUsersAlone(file, false);
    char buffer[65536];
    bytes.clear();
    while (read) {
        const ssize_t got = ::read(file, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Past the size limit the read fails as a whole; Read then drops whatever was gathered.
        if (got < 0 || bytes.size() + static_cast<size_t>(got) > kLargestCopy) {
            read = false;
        } else if (got == 0) {
            break;
        } else {
            bytes.append(buffer, static_cast<size_t>(got));
        }
    }
    close(file);
    return read;
}

std::vector<std::string> EntriesOf(int folder) {
    std::vector<std::string> names;
    // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate is
    // listed and the folder's own descriptor stays open.
    const int listed = dup(folder);
    if (listed < 0) {
        return names;
    }
    DIR* entries = fdopendir(listed);
    if (entries == nullptr) {
        close(listed);
        return names;
    }
    // The duplicate shares its position with the original, so an earlier listing would have left
    // it at the end; rewinding starts again from the first entry.
    rewinddir(entries);
    while (const dirent* entry = readdir(entries)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(entries);
    return names;
}

// The number after `prefix` at the start of the name, up to the next '-' or the end; -1 when none.
long NumberAfter(const std::string& name, const std::string& prefix) {
    // With prefix "whole-": "whole-12" gives 12, while "whole-" and "whole-x" give -1. With prefix
    // "copy-": "copy-3-7" gives 3, because the '-' ends the number.
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size()) {
        return -1;
    }
    char* end = nullptr;
    const long number = std::strtol(name.c_str() + prefix.size(), &end, 10);
    // A negative number that strtol accepts, as in "whole--5", also gives -1.
    return (*end == '\0' || *end == '-') && number >= 0 ? number : -1;
}

// The root folder, made when missing and checked as the scheduler's data folder is: reached
// through no link another account chose, the user's alone, in folders no one else may change.
std::string RootFault(const std::string& root, std::string& resolved) {
    const std::string name = "The recovery folder '" + root + "' ";
    // The checks run in this order: links on the path before anything is made, then making the
    // folder, then the private and parent checks on the resolved path that the caller opens. An
    // empty result means all passed and `resolved` is set.
    if (std::string fault = LinksOnTheWayFault(root); !fault.empty()) {
        return name + fault + ".";
    }
    if (!CreateOwnerOnlyFolder(root)) {
        return name + "cannot be made.";
    }
    std::error_code failure;
    resolved = fs::canonical(root, failure).string();
    if (failure) {
        return name + "cannot be resolved.";
    }
    if (PrivateEntryFault fault = PrivateFolderFault(resolved); !fault.text.empty()) {
        return name + fault.text + ".";
    }
    if (std::string fault = ParentFoldersFault(resolved); !fault.empty()) {
        return name + fault + ".";
    }
    return {};
}

std::string NewFolderName() {
    unsigned char random[6] = {};
    // Twelve random hex digits follow the process id; Create still retries when the name is taken.
    FillWithSystemRandom(random, sizeof random);
    char name[64];
    std::snprintf(name, sizeof name, "%ld-%02x%02x%02x%02x%02x%02x", static_cast<long>(getpid()), random[0],
                  random[1], random[2], random[3], random[4], random[5]);
    return name;
}

} // namespace

std::string DefaultRecoveryRoot() {
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    fs::path base;
    // A relative XDG_STATE_HOME is ignored. With it unset and HOME /home/u, the root is
    // /home/u/.local/state/Larkwheel/recovery; with neither usable, the result is empty.
    if (stateHome != nullptr && fs::path(stateHome).is_absolute()) {
        base = stateHome;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = fs::path(home) / ".local" / "state";
    } else {
        return {};
    }
    return (base / "Larkwheel" / "recovery").string();
}

RecoveryFolder::RecoveryFolder(std::string path, int root, int folder, std::string name)
    : path_(std::move(path)), root_(root), folder_(folder), name_(std::move(name)) {}

std::unique_ptr<RecoveryFolder> RecoveryFolder::Create(const std::string& root, std::string& fault) {
    std::string resolved;
    fault = RootFault(root, resolved);
    if (!fault.empty()) {
        return nullptr;
    }
    // The resolved path is opened again without following a link and checked on the open
    // descriptor, which is what every later call goes through.
    const int rootFolder = open(resolved.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (rootFolder < 0 || !IsUsersAlone(rootFolder, true)) {
        if (rootFolder >= 0) {
            close(rootFolder);
        }
        fault = "The recovery folder '" + resolved + "' is not the user's alone.";
        return nullptr;
    }
    // Only a name that is already taken leads to another of the 16 tries. Any other mkdirat
    // failure, or a new folder that cannot be opened, checked or locked, ends in the fault below.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name = NewFolderName();
        if (mkdirat(rootFolder, name.c_str(), 0700) != 0) {
            if (errno == EEXIST) {
                continue;
            }
            break;
        }
        const int folder = OpenFolderAt(rootFolder, name.c_str());
        if (folder >= 0 && IsUsersAlone(folder, true) && TryLock(folder)) {
            return std::unique_ptr<RecoveryFolder>(
                new RecoveryFolder((fs::path(resolved) / name).string(), rootFolder, folder, name));
        }
        if (folder >= 0) {
            close(folder);
        }
        break;
    }
    close(rootFolder);
    fault = "A folder for this program's copies cannot be made in '" + resolved + "'.";
    return nullptr;
}

std::vector<std::unique_ptr<RecoveryFolder>> RecoveryFolder::TakeLeftFolders(const std::string& root) {
    std::vector<std::unique_ptr<RecoveryFolder>> left;
    std::string resolved;
    if (!RootFault(root, resolved).empty()) {
        return left;
    }
    const int rootFolder = open(resolved.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (rootFolder < 0) {
        return left;
    }
    if (IsUsersAlone(rootFolder, true)) {
        std::vector<std::string> names = EntriesOf(rootFolder);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            // Entries that are files or links fail to open as folders and are passed over.
            const int folder = OpenFolderAt(rootFolder, name.c_str());
            if (folder < 0) {
                continue;
            }
            if (!IsUsersAlone(folder, true) || !TryLock(folder)) { // another's, or a running program's
                close(folder);
                continue;
            }
            // Each object closes its own root descriptor in the destructor, and this one is closed
            // below, so each object gets a duplicate.
            const int ownRoot = dup(rootFolder);
            left.push_back(std::unique_ptr<RecoveryFolder>(
                new RecoveryFolder((fs::path(resolved) / name).string(), ownRoot, folder, name)));
        }
    }
    close(rootFolder);
    return left;
}

RecoveryFolder::~RecoveryFolder() {
    close(folder_); // drops the lock
    // A failed dup in TakeLeftFolders leaves root_ at -1.
    if (root_ >= 0) {
        close(root_);
    }
}

std::vector<std::string> RecoveryFolder::Names() const {
    return EntriesOf(folder_);
}

bool RecoveryFolder::Keep(const std::vector<std::string>& copies) {
    // generation_ starts at zero in each object, so its first Keep writes set 1 and the next
    // writes set 2.
    const std::string set = std::to_string(++generation_);
    // The trailing '-' keeps the prefix copy-1- from matching copy-12-0 of another set.
    const std::string copyPrefix = kCopyPrefix + set + "-";
    for (size_t i = 0; i < copies.size(); ++i) {
        if (!WriteNewFile(folder_, copyPrefix + std::to_string(i), copies[i])) {
            return false;
        }
    }
    // The empty mark is written only once every copy of the set is on the disk. Read ignores a set
    // without a mark, so a Keep cut short leaves the previous marked set as the one read.
    if (!WriteNewFile(folder_, kWholeMark + set, "")) {
        return false;
    }
    fsync(folder_); // the set's names on the disk before the earlier set goes
    // Removal comes last, so until then two marked sets may coexist and Read picks the higher
    // number.
    RemoveAllBut(copyPrefix, kWholeMark + set);
    return true;
}

void RecoveryFolder::RemoveAllBut(const std::string& keptPrefix, const std::string& keptMark) {
    for (const std::string& name : Names()) {
        // Everything outside the kept set goes: earlier copies, earlier marks and any other entry
        // in the folder.
        if (name.compare(0, keptPrefix.size(), keptPrefix) != 0 && name != keptMark) {
            unlinkat(folder_, name.c_str(), 0);
        }
    }
}

std::vector<std::string> RecoveryFolder::Read() const {
    long latest = -1;
    const std::vector<std::string> names = Names();
    for (const std::string& name : names) {
        // NumberAfter gives -1 for names that are not marks, so latest stays -1 when no set is
        // marked.
        latest = std::max(latest, NumberAfter(name, kWholeMark));
    }
    std::vector<std::string> copies;
    if (latest < 0) {
        return copies;
    }
    const std::string prefix = kCopyPrefix + std::to_string(latest) + "-";
    std::vector<std::pair<long, std::string>> numbered;
    for (const std::string& name : names) {
        if (name.compare(0, prefix.size(), prefix) == 0) {
            numbered.emplace_back(NumberAfter(name, prefix), name);
        }
    }
    // Sorting by the parsed number puts copy-2-10 after copy-2-9, which sorting by name alone
    // would not.
    std::sort(numbered.begin(), numbered.end());
    for (const auto& [number, name] : numbered) {
        std::string bytes;
        // Names of the set without a number, and files that fail the owner or size checks, are
        // left out, so fewer copies than were kept can come back.
        if (number >= 0 && ReadUsersFile(folder_, name, bytes)) {
            copies.push_back(std::move(bytes));
        }
    }
    return copies;
}

void RecoveryFolder::Remove() {
    for (const std::string& name : Names()) {
        // The entries go first because only an empty folder can be removed; if any entry remains,
        // the folder remains too.
        unlinkat(folder_, name.c_str(), 0);
    }
    unlinkat(root_, name_.c_str(), AT_REMOVEDIR);
}

} // namespace Platform
