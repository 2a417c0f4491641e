/*
 * Fills FileAttributes from stat, which follows links, giving folders a zero size and the write
 * time in whole seconds.
 */
#include "platform/files/FileAttributes.h"

#include "platform/files/PathErrors.h"

#include <sys/stat.h>

namespace Platform {

bool GetFileAttributes(const std::string& path, FileAttributes& attributes) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        SetLastErrorForPath(path);
        return false;
    }
    attributes.isDirectory = S_ISDIR(status.st_mode);
    attributes.size = attributes.isDirectory ? 0 : static_cast<uint64_t>(status.st_size);
    // The nanoseconds in tv_nsec are dropped.
    attributes.lastWriteTime = static_cast<int64_t>(status.st_mtim.tv_sec);
    return true;
}

} // namespace Platform
