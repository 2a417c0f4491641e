#pragma once

#include <cstdint>
#include <string>

namespace Platform {

// What tells one version of a file from another without reading it: which file the path leads to
// (its device and inode, links followed), its size and when its content last changed. A file
// replaced by a rename is another inode; one written in place has a new time or size.
struct FileStamp {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
};

bool operator==(const FileStamp& a, const FileStamp& b);
inline bool operator!=(const FileStamp& a, const FileStamp& b) {
    return !(a == b);
}

// The stamp of the file the path names now; `exists` is false when there is none (or it cannot be
// looked at).
FileStamp StampOfFile(const std::string& path);

} // namespace Platform
