#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace SchedulerService {

// Tells, look by look, whether the scheduler's clock was set (by the time service, an administrator
// or a test) rather than having run on: how far the clock moved is compared with the time that
// passed meanwhile, which setting the clock does not change (Clock::Elapsed). A difference of up to
// `leastChangeSeconds` is taken for rounding and drift.
class ClockWatch {
public:
    explicit ClockWatch(std::int64_t leastChangeSeconds) : leastChange_(leastChangeSeconds) {}

    // The seconds by which the clock was set forward (more than 0) or back (less than 0) since the
    // last look; 0 when it ran on, and at the first look.
    std::int64_t Look(std::int64_t now, std::chrono::milliseconds elapsed);

private:
    std::int64_t leastChange_;
    std::optional<std::int64_t> lastNow_;
    std::chrono::milliseconds lastElapsed_{0};
};

} // namespace SchedulerService
