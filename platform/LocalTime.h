#pragma once

#include <cstdint>
#include <optional>

namespace Platform {

// The offset of the computer's local time from UTC at one instant (seconds since 1970 UTC), in
// seconds east of UTC, from the C library's time-zone database: the zone named by TZ, else
// /etc/localtime. The zone is read once per process (glibc's tzset); a process that changes TZ
// calls tzset itself. No value when the C library cannot convert the instant.
std::optional<std::int64_t> LocalUtcOffset(std::int64_t utcSeconds);

} // namespace Platform
