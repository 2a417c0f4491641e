#include "platform/files/FileSharing.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

bool IsReadOnlyMode(unsigned mode) {
    return (mode & S_IWUSR) == 0;
}

bool IsHeldByWriter(const std::string& path) {
    // Writers hold an exclusive lock for as long as their handle is open; a shared try fails then.
    int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return false; // a link, or unreadable: the operation itself tells what is wrong
    }
    bool held = flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(descriptor);
    return held;
}

} // namespace Platform
