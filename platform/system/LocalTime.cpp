/*
 * Converts seconds since 1970 to local calendar fields and to the local UTC offset, using the
 * thread-safe localtime_r.
 */
#include "platform/system/LocalTime.h"

#include <ctime>

namespace Platform {

bool ToLocalTime(int64_t secondsSince1970, LocalTime& local) {
    std::time_t time = static_cast<std::time_t>(secondsSince1970);
    std::tm parts{};
    if (localtime_r(&time, &parts) == nullptr) {
        return false;
    }
    // tm_year counts from 1900 and tm_mon from 0, hence the shifts to a full year and months 1 to
    // 12.
    local = {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
             parts.tm_hour,        parts.tm_min,     parts.tm_sec};
    return true;
}

std::optional<int64_t> LocalUtcOffset(int64_t secondsSince1970) {
    std::time_t time = static_cast<std::time_t>(secondsSince1970);
    std::tm parts{};
    if (localtime_r(&time, &parts) == nullptr) {
        return std::nullopt;
    }
    // Seconds east of UTC, so a zone one hour ahead gives 3600.
    return static_cast<int64_t>(parts.tm_gmtoff);
}

} // namespace Platform
