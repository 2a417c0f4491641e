#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

// Sets the test process's time zone (TZ) while the object lives and restores the previous one.
// The C library reads TZ again only at tzset, so both ends call it. Tests change the zone only
// while no other thread of theirs reads local times.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const std::string& zone) {
        if (const char* previous = std::getenv("TZ")) {
            previous_ = previous;
        }
        setenv("TZ", zone.c_str(), 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> previous_;
};
