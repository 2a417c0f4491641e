#pragma once

#include <chrono>
#include <cstdint>

namespace SchedulerService {

// The time the scheduler goes by. The service reads the computer's clock; tests hand in a clock of
// their own (set by hand, or running faster than real time), so that they never sleep through
// real minutes.
class Clock {
public:
    virtual ~Clock() = default;

    // Seconds since 1970 UTC.
    virtual std::int64_t Now() const = 0;

    // How long, in real time, until the clock shows `instant`: zero once it does. The scheduler
    // sleeps that long at most before it looks again.
    virtual std::chrono::milliseconds RealTimeUntil(std::int64_t instant) const = 0;

    // Time that has passed since some fixed start, the computer's sleep included, which setting the
    // clock does not move: beside Now, it tells a clock that was set (by the time service, say) from
    // one that ran on.
    virtual std::chrono::milliseconds Elapsed() const = 0;
};

// The computer's clock.
class SystemClock final : public Clock {
public:
    std::int64_t Now() const override;
    std::chrono::milliseconds RealTimeUntil(std::int64_t instant) const override;
    std::chrono::milliseconds Elapsed() const override;
};

} // namespace SchedulerService
