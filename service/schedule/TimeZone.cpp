/*
 * Answers the computer's local UTC offset by asking the platform layer at each instant.
 */
#include "service/schedule/TimeZone.h"

#include "platform/system/LocalTime.h"

namespace SchedulerService {

std::optional<std::int64_t> SystemTimeZone::UtcOffsetAt(std::int64_t utcSeconds) const {
    return Platform::LocalUtcOffset(utcSeconds);
}

} // namespace SchedulerService
