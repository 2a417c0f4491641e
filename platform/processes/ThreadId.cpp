/*
 * Returns the kernel's id for the calling thread from gettid, narrowed to 32 bits.
 */
#include "platform/processes/ThreadId.h"

#include <unistd.h>

namespace Platform {

uint32_t CurrentThreadId() {
    return static_cast<uint32_t>(gettid());
}

} // namespace Platform
