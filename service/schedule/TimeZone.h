#pragma once

#include <cstdint>
#include <optional>

namespace SchedulerService {

// The rules of one time zone, as far as schedules need them. Schedules are read in local calendar
// time; the zone is handed in, so that tests and the service say which one they mean.
class TimeZone {
public:
    virtual ~TimeZone() = default;

    // Seconds east of UTC at the instant (seconds since 1970 UTC); no value when the zone cannot
    // tell.
    virtual std::optional<std::int64_t> UtcOffsetAt(std::int64_t utcSeconds) const = 0;
};

// The computer's own local time zone, from the C library's time-zone database.
class SystemTimeZone final : public TimeZone {
public:
    std::optional<std::int64_t> UtcOffsetAt(std::int64_t utcSeconds) const override;
};

} // namespace SchedulerService
