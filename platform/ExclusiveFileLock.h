#pragma once

#include <memory>
#include <string>

namespace Platform {

// An exclusive lock (flock) on a file of this user's own, held while the object lives: what one
// process alone may use at a time. The descriptor is close-on-exec, so a program started meanwhile
// never inherits the lock, and the kernel drops it when the process ends, however it ends.
class ExclusiveFileLock {
public:
    // Takes the lock on the file, which is made owner-only when missing. Null with the last error
    // set when it cannot: kErrorLockViolation while another holder has it, kErrorAccessDenied when
    // the path is a link or not a regular file of this user.
    static std::unique_ptr<ExclusiveFileLock> TryTake(const std::string& path);

    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

private:
    explicit ExclusiveFileLock(int descriptor) : descriptor_(descriptor) {}

    int descriptor_;
};

} // namespace Platform
