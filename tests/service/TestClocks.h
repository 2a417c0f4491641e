#pragma once

#include "service/schedule/Clock.h"
#include "service/schedule/TimeZone.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>

// A clock the test sets by hand. The scheduler waits for it only until it is woken.
class ManualClock final : public SchedulerService::Clock {
public:
    explicit ManualClock(std::int64_t now) : now_(now) {}

    std::int64_t Now() const override { return now_; }
    std::chrono::milliseconds RealTimeUntil(std::int64_t instant) const override {
        return instant <= now_ ? std::chrono::milliseconds(0) : std::chrono::hours(1);
    }
    std::chrono::milliseconds Elapsed() const override { return std::chrono::seconds(elapsed_.load()); }

    // Moves the clock as time passing moves it (or as it would have, for a scheduler held up).
    void Set(std::int64_t now) {
        elapsed_ += now - now_;
        now_ = now;
    }
    // Sets the clock to another time, as the time service or an administrator does: no time passes.
    void ChangeTo(std::int64_t now) { now_ = now; }

private:
    std::atomic<std::int64_t> now_;
    std::atomic<std::int64_t> elapsed_{0}; // seconds
};

// A clock that runs `factor` times faster than real time, and that the test can move forward over
// stretches in which nothing happens, or stop.
class AcceleratedClock final : public SchedulerService::Clock {
public:
    AcceleratedClock(std::int64_t start, double factor)
        : base_(static_cast<double>(start)), factor_(factor) {}

    std::int64_t Now() const override { return static_cast<std::int64_t>(std::floor(Exact())); }
    std::chrono::milliseconds RealTimeUntil(std::int64_t instant) const override {
        double realSeconds = (static_cast<double>(instant) - Exact()) / factor_;
        return std::chrono::milliseconds(realSeconds <= 0 ? 0
                                                          : static_cast<long>(std::ceil(realSeconds * 1000)));
    }
    // Every move of this clock counts as time passing.
    std::chrono::milliseconds Elapsed() const override {
        return std::chrono::milliseconds(static_cast<long>(std::floor(Exact() * 1000)));
    }

    // Moves the clock to `instant` when it is later; from there it runs on, unless it is stopped.
    void JumpTo(std::int64_t instant) {
        std::lock_guard<std::mutex> lock(mutex_);
        double now = ExactLocked();
        if (instant > now) {
            base_ = static_cast<double>(instant);
            realStart_ = std::chrono::steady_clock::now();
        }
    }
    // From now on the clock runs no further than `instant` until it is held at another instant: a
    // due time is reached however late the threads that watch the clock get a processor.
    void HoldAt(std::int64_t instant) {
        std::lock_guard<std::mutex> lock(mutex_);
        base_ = ExactLocked();
        realStart_ = std::chrono::steady_clock::now();
        hold_ = static_cast<double>(instant);
    }
    // Stops the clock where it is.
    void Stop() {
        std::lock_guard<std::mutex> lock(mutex_);
        base_ = ExactLocked();
        stopped_ = true;
    }
    // Lets a stopped clock run on from where it stopped.
    void Resume() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopped_) {
            stopped_ = false;
            realStart_ = std::chrono::steady_clock::now();
        }
    }

private:
    double Exact() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return ExactLocked();
    }
    double ExactLocked() const {
        if (stopped_) {
            return base_;
        }
        std::chrono::duration<double> real = std::chrono::steady_clock::now() - realStart_;
        return std::min(base_ + real.count() * factor_, std::max(base_, hold_));
    }

    mutable std::mutex mutex_;
    double base_;
    double factor_;
    std::chrono::steady_clock::time_point realStart_ = std::chrono::steady_clock::now();
    bool stopped_ = false;
    double hold_ = std::numeric_limits<double>::infinity();
};

// A zone whose clock is always the same distance from UTC: no daylight-saving time.
class FixedOffsetZone final : public SchedulerService::TimeZone {
public:
    explicit FixedOffsetZone(std::int64_t secondsEast) : offset_(secondsEast) {}
    std::optional<std::int64_t> UtcOffsetAt(std::int64_t) const override { return offset_; }

private:
    std::int64_t offset_;
};

// The zone of the rules of most scheduler tests.
inline const FixedOffsetZone kUtc(0);
