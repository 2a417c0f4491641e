/*
 * Prefixes a relative path with the current folder, leaving empty and absolute paths unchanged.
 */
#include "platform/files/AbsolutePath.h"

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace Platform {

std::string AbsolutePath(const std::string& path) {
    if (path.empty() || path.front() == '/') {
        return path;
    }
    // getcwd allocates the buffer; if it fails, the path is returned still relative.
    std::unique_ptr<char, decltype(&std::free)> current(::getcwd(nullptr, 0), &std::free);
    return current ? std::string(current.get()) + "/" + path : path;
}

} // namespace Platform
