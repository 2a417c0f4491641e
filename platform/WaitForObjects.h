#pragma once

#include "platform/WaitableObject.h"

#include <cstdint>
#include <vector>

namespace Platform {

// Waits until the object is signalled (a semaphore: until one count is taken) or until timeoutMs
// (kInfinite: no limit) have passed. Returns kWaitObject0, kWaitTimeout, or kWaitFailed with the
// last error set.
uint32_t WaitForObject(WaitableObject& object, uint32_t timeoutMs);

// Waits until any of the objects is signalled; returns kWaitObject0 plus the lowest index of those
// signalled (only that one is taken), kWaitTimeout, or kWaitFailed with the last error set
// (kErrorInvalidParameter for no objects, more than kMaximumWaitObjects or a null entry). Named and
// unnamed objects of any kind may be mixed.
uint32_t WaitForAnyObject(const std::vector<WaitableObject*>& objects, uint32_t timeoutMs);

} // namespace Platform
