#pragma once

#include "service/schedule/Clock.h"

#include <chrono>
#include <cstdint>

namespace SchedulerService {

// Another clock moved by a fixed number of seconds. Tests start the service with it
// (LARKWHEEL_TEST_CLOCK_OFFSET) so that a rule set for the next minute is due within seconds.
class OffsetClock final : public Clock {
public:
    OffsetClock(const Clock& base, std::int64_t offsetSeconds) : base_(base), offset_(offsetSeconds) {}

    std::int64_t Now() const override { return base_.Now() + offset_; }
    std::chrono::milliseconds RealTimeUntil(std::int64_t instant) const override {
        return base_.RealTimeUntil(instant - offset_);
    }
    std::chrono::milliseconds Elapsed() const override { return base_.Elapsed(); }

private:
    const Clock& base_;
    std::int64_t offset_;
};

} // namespace SchedulerService
