/*
 * Reads the clock that keeps counting through suspend and gives whole milliseconds.
 */
#include "platform/system/Uptime.h"

#include <ctime>

namespace Platform {

uint64_t GetUptimeMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    // tv_sec 5 and tv_nsec 250000000 give 5250.
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

} // namespace Platform
