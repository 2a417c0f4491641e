#pragma once

#include <cstdint>
#include <string>

// A stored time (seconds since 1970 UTC) as the windows show it: the user's local time as
// "MM/DD/YYYY hh:mm:ss AM" (hours 01 to 12). Times the local-time conversion does not accept,
// before 1970 or after the year 3000, read "Invalid DateTime".
std::u16string FormatTimeText(int64_t secondsSince1970);
