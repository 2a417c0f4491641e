/*
 * Reads the system clock for Now and RealTimeUntil, and the platform's uptime for Elapsed.
 */
#include "service/schedule/Clock.h"

#include "platform/system/Uptime.h"

#include <algorithm>

namespace SchedulerService {

namespace {

std::chrono::milliseconds SinceEpoch() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
}

} // namespace

std::int64_t SystemClock::Now() const {
    // duration_cast drops the fraction, so 1.9 s past a whole second shows that second.
    return std::chrono::duration_cast<std::chrono::seconds>(SinceEpoch()).count();
}

std::chrono::milliseconds SystemClock::RealTimeUntil(std::int64_t instant) const {
    // Measured in milliseconds rather than from Now's whole seconds, so the wait does not end up
    // to a second late; a past instant gives 0.
    return std::max(std::chrono::milliseconds(0), std::chrono::seconds(instant) - SinceEpoch());
}

std::chrono::milliseconds SystemClock::Elapsed() const {
    return std::chrono::milliseconds(Platform::GetUptimeMilliseconds());
}

} // namespace SchedulerService
