#pragma once

#include <cstdint>
#include <string>

namespace Platform {

struct FileAttributes {
    bool isDirectory = false;
    uint64_t size = 0;         // 0 for a folder
    int64_t lastWriteTime = 0; // whole seconds since 1970 (UTC)
};

// The attributes of a file or folder, following a link; false with the last error when it cannot
// be examined.
bool GetFileAttributes(const std::string& path, FileAttributes& attributes);

} // namespace Platform
