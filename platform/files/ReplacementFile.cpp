/*
 * Makes a temporary entry with a random hidden name in the target's folder and later renames it
 * over the target. CreateWith picks the names and records the target and the path, and Commit
 * renames. Discard runs from the destructor and before each new creation; it closes the handle and
 * removes any entry not yet committed.
 */
#include "platform/files/ReplacementFile.h"

#include "platform/files/PathErrors.h"
#include "platform/system/LastError.h"
#include "platform/system/SystemRandom.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr mode_t kOwnerOnly = 0600;
constexpr int kNameAttempts = 16;

// A hidden name of fixed length, so even a target whose name has the longest allowed length gets one.
bool FreshPathBeside(const std::string& target, std::string& path) {
    uint64_t random = 0;
    if (!FillWithSystemRandom(&random, sizeof random)) {
        return false;
    }
    char name[40];
    // The name is always 31 characters: 11 before the sixteen hex digits and 4 after them.
    std::snprintf(name, sizeof name, ".larkwheel-%016llx.tmp", static_cast<unsigned long long>(random));
    std::string folder = FolderOfPath(target);
    // A target in the root folder gets "/" followed by the name, not a doubled slash.
    path = folder == "/" ? "/" + std::string(name) : folder + "/" + name;
    return true;
}

} // namespace

ReplacementFile::~ReplacementFile() {
    Discard();
}

void ReplacementFile::Discard() {
    handle_.Close();
    if (!path_.empty()) {
        unlink(path_.c_str());
        path_.clear();
    }
}

template <class MakeEntry>
bool ReplacementFile::CreateWith(const std::string& target, MakeEntry makeEntry) {
    // An entry left by an earlier uncommitted creation is removed before a new one is made.
    Discard();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string path;
        if (!FreshPathBeside(target, path)) {
            return false;
        }
        if (makeEntry(path)) {
            target_ = target;
            path_ = path;
            return true;
        }
        // errno comes from makeEntry's open or symlink; only a name clash is worth trying another
        // random name.
        if (errno != EEXIST) {
            SetLastErrorForPath(target); // the target's folder is missing, or refuses new entries
            return false;
        }
    }
    SetLastError(kErrorAlreadyExists);
    return false;
}

bool ReplacementFile::Create(const std::string& target) {
    return CreateWith(target, [this](const std::string& path) {
        int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly);
        handle_ = FileHandle(descriptor);
        return descriptor >= 0;
    });
}

bool ReplacementFile::CreateLink(const std::string& target, const std::string& linkText) {
    return CreateWith(target, [&linkText](const std::string& path) {
        return symlink(linkText.c_str(), path.c_str()) == 0;
    });
}

bool ReplacementFile::Commit(bool replaceExisting) {
    handle_.Close();
    // With replaceExisting false, RENAME_NOREPLACE makes the rename fail when an entry of the
    // target's name exists.
    int renamed =
        renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target_.c_str(), replaceExisting ? 0 : RENAME_NOREPLACE);
    if (renamed != 0 && !replaceExisting && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without no-replace renames: a hard link never replaces anything either.
        renamed = link(path_.c_str(), target_.c_str());
        if (renamed == 0) {
            // After the link the entry has two names, so the temporary one is removed.
            unlink(path_.c_str());
        }
    }
    if (renamed != 0) {
        SetLastErrorForPath(target_);
        Discard();
        return false;
    }
    // Clearing the path keeps the destructor's Discard from removing the entry that now has the
    // target's name.
    path_.clear();
    return true;
}

} // namespace Platform
