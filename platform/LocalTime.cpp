#include "platform/LocalTime.h"

#include <ctime>

namespace Platform {

std::optional<std::int64_t> LocalUtcOffset(std::int64_t utcSeconds) {
    std::time_t instant = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    // localtime_r keeps no shared buffer, so threads may ask at the same time.
    if (localtime_r(&instant, &local) == nullptr) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(local.tm_gmtoff);
}

} // namespace Platform
