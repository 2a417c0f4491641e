#pragma once

#include <memory>
#include <string>

namespace Platform {

// An exclusive lock (flock) on a file or folder of this user's own, held while the object lives:
// what one process alone may use at a time. The descriptor is close-on-exec, so a program started
// meanwhile never inherits the lock, and the kernel drops it when the process ends, however it ends.
class ExclusiveFileLock {
public:
    // Takes the lock on the file, which is made owner-only when missing. Null with the last error
    // set when it cannot: kErrorLockViolation while another holder has it, kErrorAccessDenied when
    // the path is a link or not a regular file of this user.
    static std::unique_ptr<ExclusiveFileLock> TryTake(const std::string& path);
    // Takes the lock on the folder itself, which must exist: unlike a lock file, nothing in the
    // folder can be removed to get around it. Null with the last error set when it cannot:
    // kErrorLockViolation while another holder has it, kErrorAccessDenied when the path is a link
    // or not a folder of this user.
    static std::unique_ptr<ExclusiveFileLock> TryTakeFolder(const std::string& path);

    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

private:
    explicit ExclusiveFileLock(int descriptor) : descriptor_(descriptor) {}
    // Locks what the descriptor (now owned by the lock) stands for, when it is of the expected kind.
    static std::unique_ptr<ExclusiveFileLock> Lock(int descriptor, bool folder);

    int descriptor_;
};

} // namespace Platform
