/*
 * Opens the file or folder without following a link, checks through the open descriptor that it is
 * of the expected kind and owned by this user, then takes a non-blocking flock on it. Each failure
 * returns null with a Windows-style last error. The lock object owns the descriptor from the
 * start, so every path out closes it.
 */
#include "platform/kernel_objects/ExclusiveFileLock.h"

#include "platform/files/OwnerOnlyPermissions.h"
#include "platform/system/LastError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

void FailOpen() {
    // A link in the place of the file or folder gives ELOOP (or ENOTDIR): someone else's doing.
    SetLastError(errno == ELOOP || errno == ENOTDIR ? kErrorAccessDenied : Win32ErrorFromErrno(errno));
}

} // namespace

std::unique_ptr<ExclusiveFileLock> ExclusiveFileLock::TryTake(const std::string& path) {
    const int descriptor =
        open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, CurrentUserOnly().fileMode);
    if (descriptor < 0) {
        FailOpen();
        return nullptr;
    }
    return Lock(descriptor, false);
}

std::unique_ptr<ExclusiveFileLock> ExclusiveFileLock::TryTakeFolder(const std::string& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) {
        FailOpen();
        return nullptr;
    }
    return Lock(descriptor, true);
}

std::unique_ptr<ExclusiveFileLock> ExclusiveFileLock::Lock(int descriptor, bool folder) {
    // Made before any check so that the descriptor is closed on every early return below.
    std::unique_ptr<ExclusiveFileLock> lock(new ExclusiveFileLock(descriptor));
    struct stat info {};
    if (fstat(descriptor, &info) != 0) {
        SetLastErrorFromErrno();
        return nullptr;
    }
    const bool expectedKind = folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
    if (!expectedKind || info.st_uid != CurrentUserOnly().ownerUid) {
        SetLastError(kErrorAccessDenied);
        return nullptr;
    }
    int taken;
    // A signal during the call gives EINTR and is retried; LOCK_NB makes a lock held elsewhere
    // fail at once with EWOULDBLOCK.
    while ((taken = flock(descriptor, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (taken != 0) {
        SetLastError(errno == EWOULDBLOCK ? kErrorLockViolation : Win32ErrorFromErrno(errno));
        return nullptr;
    }
    return lock;
}

ExclusiveFileLock::~ExclusiveFileLock() {
    close(descriptor_); // drops the lock
}

} // namespace Platform
