/*
 * Sets TZ for one object's lifetime and applies it with tzset; the destructor restores the earlier
 * value and applies it again, unsetting TZ when none, or an empty one, was set before.
 */
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

// Sets the process's time zone for one test.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        if (old != nullptr) {
            old_ = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (old_.empty()) {
            unsetenv("TZ");
        } else {
            setenv("TZ", old_.c_str(), 1);
        }
        tzset();
    }

private:
    std::string old_;
};
