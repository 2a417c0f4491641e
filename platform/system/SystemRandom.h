#pragma once

#include <cstddef>

namespace Platform {

// Fills the buffer from the system's random source; false (and the last error set) when it cannot.
bool FillWithSystemRandom(void* buffer, size_t size);

} // namespace Platform
