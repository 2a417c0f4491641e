/*
 * Reads a /proc file whole with raw open and read calls, 4096 bytes at a time. A failed open, or
 * any read error other than an interrupt, gives an empty string.
 */
#include "platform/processes/ProcFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {

std::string ReadProcFile(const std::string& path) {
    std::string text;
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return text;
    }
    char buffer[4096];
    bool failed = false;
    for (;;) {
        // On EINTR the loop runs again and retries the read, keeping what was already appended.
        const ssize_t read = ::read(file, buffer, sizeof buffer);
        if (read > 0) {
            text.append(buffer, static_cast<size_t>(read));
        } else if (read == 0) {
            break;
        } else if (errno != EINTR) {
            failed = true; // the process ended part way: what was read may be cut
            break;
        }
    }
    ::close(file);
    if (failed) {
        text.clear();
    }
    return text;
}

} // namespace Platform
