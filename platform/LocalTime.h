#pragma once

#include <cstdint>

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

} // namespace Platform
