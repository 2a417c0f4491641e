/*
 * Compares how far the clock moved between two looks with the uptime that passed meanwhile.
 */
#include "service/schedule/ClockWatch.h"

#include <cstdlib>

namespace SchedulerService {

std::int64_t ClockWatch::Look(std::int64_t now, std::chrono::milliseconds elapsed) {
    std::int64_t change = 0;
    if (lastNow_) {
        // Worked: clock from 1000 to 4600 while 60 000 ms passed gives 3600 - 60 = 3540, set
        // forward; a difference equal to leastChange_ still gives 0.
        const auto passed = std::chrono::round<std::chrono::seconds>(elapsed - lastElapsed_).count();
        change = (now - *lastNow_) - passed;
    }
    lastNow_ = now;
    lastElapsed_ = elapsed;
    return std::llabs(change) > leastChange_ ? change : 0;
}

} // namespace SchedulerService
