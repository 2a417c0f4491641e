#include "platform/files/AppendFile.h"

#include "platform/files/PathErrors.h"
#include "platform/system/LastError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr mode_t kNewFileMode = 0666; // narrowed by the user's umask

FileIdentity IdentityOf(const struct stat& status) {
    FileIdentity identity;
    identity.device = static_cast<uint64_t>(status.st_dev);
    identity.number = static_cast<uint64_t>(status.st_ino);
    identity.size = static_cast<uint64_t>(status.st_size);
    return identity;
}

// Why the file opened for appending is not one this user alone put there; empty when it is.
std::string ForeignFileFault(const struct stat& status) {
    if (!S_ISREG(status.st_mode)) {
        return "is not a regular file";
    }
    if (status.st_uid != geteuid()) {
        return "belongs to another user (uid " + std::to_string(status.st_uid) + ")";
    }
    if (status.st_nlink > 1) {
        return "has other names as well (hard links)";
    }
    return {};
}

// Why what lies at the name a file could not be opened at is not a file of this user's own to write
// (a link, a folder, a FIFO, a device, another account's file), as words that follow the path;
// empty when nothing is there, or it is such a file that cannot be written for another reason.
std::string TakenNameFault(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        return {};
    }
    if (S_ISLNK(status.st_mode)) {
        return "is a symbolic link";
    }
    if (S_ISDIR(status.st_mode)) {
        return "is a folder";
    }
    if (!S_ISREG(status.st_mode)) {
        return "is not a regular file";
    }
    if (status.st_uid != geteuid()) {
        return "belongs to another user (uid " + std::to_string(status.st_uid) + ")";
    }
    return {};
}

} // namespace

bool GetPathIdentity(const std::string& path, FileIdentity& identity) {
    // Only the number and the size are asked for. A query of the file's times would make the
    // kernel give the next write a fine-grained time of its own, so that every append (a log
    // checks its name before each one) would write the file's metadata too.
    struct statx status {};
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_SIZE, &status) == 0) {
        identity.device = makedev(status.stx_dev_major, status.stx_dev_minor);
        identity.number = status.stx_ino;
        identity.size = status.stx_size;
        return true;
    }
    if (errno != ENOSYS && errno != EPERM) {
        SetLastErrorForPath(path);
        return false;
    }
    struct stat fallback {}; // a kernel without statx, or a sandbox that refuses it
    if (lstat(path.c_str(), &fallback) != 0) {
        SetLastErrorForPath(path);
        return false;
    }
    identity = IdentityOf(fallback);
    return true;
}

bool AppendFile::Open(const std::string& path) {
    Close();
    refused_.clear();
    // Non-blocking: a FIFO in the file's place must not hold the writer up before the check (without
    // a reader the open fails at once, with ENXIO).
    FileHandle file(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                         kNewFileMode));
    if (!file.IsOpen()) {
        SetLastErrorForPath(path);
        refused_ = TakenNameFault(path);
        return false;
    }
    struct stat status {};
    if (fstat(file.Descriptor(), &status) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    if (refused_ = ForeignFileFault(status); !refused_.empty()) {
        SetLastError(kErrorAccessDenied);
        return false;
    }
    identity_ = IdentityOf(status);
    file_ = std::move(file);
    return true;
}

bool AppendFile::Append(const void* data, size_t size) {
    size_t done = 0;
    return WriteFile(file_, data, size, done);
}

bool AppendToFile(const std::string& path, const void* data, size_t size) {
    AppendFile file;
    return file.Open(path) && file.Append(data, size);
}

} // namespace Platform
