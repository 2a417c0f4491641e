#include "service/schedule/LocalTimeResolution.h"

#include <algorithm>
#include <optional>

namespace SchedulerService {

namespace {

// Offsets are asked for a day before and a day after the wall time: far enough from it to see
// both sides of any change that touches it, near enough to see no other change.
constexpr std::int64_t kProbeDistance = 24 * 3600;

bool ShowsWallTimeUnder(std::int64_t wallSeconds, std::int64_t offset, const TimeZone& zone) {
    std::optional<std::int64_t> actual = zone.UtcOffsetAt(wallSeconds - offset);
    return actual && *actual == offset;
}

// The first instant in (from, to] that the zone shows with `offset`, `to` being one of them.
std::int64_t FirstInstantUnder(std::int64_t from, std::int64_t to, std::int64_t offset,
                               const TimeZone& zone) {
    while (to - from > 1) {
        std::int64_t middle = from + (to - from) / 2;
        if (zone.UtcOffsetAt(middle) == offset) {
            to = middle;
        } else {
            from = middle;
        }
    }
    return to;
}

} // namespace

LocalTimeResolution ResolveLocalTime(std::int64_t wallSeconds, const TimeZone& zone) {
    std::optional<std::int64_t> before = zone.UtcOffsetAt(wallSeconds - kProbeDistance);
    std::optional<std::int64_t> after = zone.UtcOffsetAt(wallSeconds + kProbeDistance);
    LocalTimeResolution result;
    if (!before || !after) {
        return result;
    }
    bool underBefore = ShowsWallTimeUnder(wallSeconds, *before, zone);
    bool underAfter = *after != *before && ShowsWallTimeUnder(wallSeconds, *after, zone);
    if (underBefore && underAfter) {
        result.kind = LocalTimeResolution::Kind::Repeated;
        result.first = std::min(wallSeconds - *before, wallSeconds - *after);
        result.second = std::max(wallSeconds - *before, wallSeconds - *after);
        result.shift = result.second - result.first;
    } else if (underBefore || underAfter) {
        result.kind = LocalTimeResolution::Kind::Unique;
        result.first = wallSeconds - (underBefore ? *before : *after);
    } else if (*after > *before) {
        std::int64_t lastBefore = wallSeconds - *after;
        std::int64_t firstAfter = wallSeconds - *before;
        if (zone.UtcOffsetAt(firstAfter) == after) {
            result.kind = LocalTimeResolution::Kind::Skipped;
            result.first = FirstInstantUnder(lastBefore, firstAfter, *after, zone);
            result.shift = *after - *before;
        }
    }
    return result;
}

} // namespace SchedulerService
