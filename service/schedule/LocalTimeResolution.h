#pragma once

#include "service/schedule/TimeZone.h"

#include <cstdint>

namespace SchedulerService {

// Where a local wall-clock time falls in UTC. Around a change of the zone's offset a wall time can
// be shown twice (the clock was set back) or never (the clock was set forward).
struct LocalTimeResolution {
    enum class Kind {
        Unique,   // `first` is the one instant showing the wall time
        Repeated, // shown at `first` and again at `second`, `shift` seconds later
        Skipped,  // never shown: the clock jumped `shift` seconds forward past it at `first`
        Unknown,  // the zone could not tell
    };
    Kind kind = Kind::Unknown;
    std::int64_t first = 0;
    std::int64_t second = 0;
    std::int64_t shift = 0;
};

// `wallSeconds` is the local calendar time counted like UTC seconds since 1970 (the seconds from
// 1970-01-01 00:00 on the local clock's face).
LocalTimeResolution ResolveLocalTime(std::int64_t wallSeconds, const TimeZone& zone);

} // namespace SchedulerService
