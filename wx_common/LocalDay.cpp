/*
 * Converts the instant to a local calendar date through the platform, then turns that date's
 * 00:00:00 and 23:59:59 back into seconds with mktime; SecondsNow reads the system clock directly.
 */
#include "wx_common/LocalDay.h"

#include "platform/system/LocalTime.h"

#include <chrono>
#include <ctime>

namespace {

int64_t LocalToSeconds(const Platform::LocalTime& local, int hour, int minute, int second) {
    std::tm parts{};
    parts.tm_year = local.year - 1900;
    parts.tm_mon = local.month - 1;
    parts.tm_mday = local.day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1; // the zone's rule for that day decides
    return static_cast<int64_t>(std::mktime(&parts));
}

} // namespace

LocalDay LocalDayOf(int64_t secondsSince1970) {
    Platform::LocalTime local;
    // When the platform cannot convert the instant, both bounds come back as 0.
    if (!Platform::ToLocalTime(secondsSince1970, local)) {
        return {};
    }
    return {LocalToSeconds(local, 0, 0, 0), LocalToSeconds(local, 23, 59, 59)};
}

int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
