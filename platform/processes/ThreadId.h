#pragma once

#include <cstdint>

namespace Platform {

// The system's id of the calling thread, as the log shows it.
uint32_t CurrentThreadId();

} // namespace Platform
