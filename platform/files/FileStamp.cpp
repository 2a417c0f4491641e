/*
 * Takes a file's identity, size and modification time through stat, which follows links. Two
 * stamps compare equal only when every field matches. A failed stat gives the default stamp, with
 * exists false.
 */
#include "platform/files/FileStamp.h"

#include <sys/stat.h>

namespace Platform {

// Two stamps of missing files are equal, since all their other fields stay zero.
bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modifiedSeconds == b.modifiedSeconds && a.modifiedNanoseconds == b.modifiedNanoseconds;
}

FileStamp StampOfFile(const std::string& path) {
    FileStamp stamp;
    struct stat status {};
    // Any failure, a missing file or a refused look alike, gives the same empty stamp.
    if (stat(path.c_str(), &status) != 0) {
        return stamp;
    }
    stamp.exists = true;
    stamp.device = static_cast<uint64_t>(status.st_dev);
    stamp.inode = static_cast<uint64_t>(status.st_ino);
    stamp.size = static_cast<int64_t>(status.st_size);
    stamp.modifiedSeconds = static_cast<int64_t>(status.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = static_cast<int64_t>(status.st_mtim.tv_nsec);
    return stamp;
}

} // namespace Platform
