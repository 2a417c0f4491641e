/*
 * Rounds the start up and the end down to 2 MiB: 4 MiB from 0x1000 advises only 0x200000 to
 * 0x400000, and less than one whole page advises nothing.
 */
#include "platform/kernel_objects/HugePages.h"

#include <cstdint>
#include <sys/mman.h>

namespace Platform {

void AdviseHugePages(void* storage, size_t bytes) {
    const auto start = reinterpret_cast<uintptr_t>(storage);
    const uintptr_t first = (start + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    const uintptr_t end = (start + bytes) / kHugePageBytes * kHugePageBytes;
    if (end > first) {
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
}

} // namespace Platform
