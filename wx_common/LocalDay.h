#pragma once

#include <cstdint>

// The first and the last second of the user's local day that holds an instant, as seconds since
// 1970 UTC: 00:00:00 and 23:59:59 local time.
struct LocalDay {
    int64_t midnight = 0;
    int64_t lastSecond = 0;
};

LocalDay LocalDayOf(int64_t secondsSince1970);
// The current time in whole seconds since 1970.
int64_t SecondsNow();
