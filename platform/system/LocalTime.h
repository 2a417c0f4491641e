#pragma once

#include <cstdint>
#include <optional>

namespace Platform {

// A calendar time in the user's time zone; month 1 to 12.
struct LocalTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Converts seconds since 1970 (UTC) to local time; false when the time cannot be converted.
bool ToLocalTime(int64_t secondsSince1970, LocalTime& local);

// The offset of the user's local time from UTC at one instant (seconds since 1970 UTC), in
// seconds east of UTC, from the C library's time-zone database: the zone named by TZ, else
// /etc/localtime. The zone is read once per process (glibc's tzset); a process that changes TZ
// calls tzset itself. No value when the instant cannot be converted.
std::optional<int64_t> LocalUtcOffset(int64_t secondsSince1970);

} // namespace Platform
