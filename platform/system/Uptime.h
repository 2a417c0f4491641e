#pragma once

#include <cstdint>

namespace Platform {

// Milliseconds since the system started, time spent suspended included, as a 64-bit count that
// does not wrap (the original's 32-bit tick count wrapped every 49.7 days).
uint64_t GetUptimeMilliseconds();

} // namespace Platform
