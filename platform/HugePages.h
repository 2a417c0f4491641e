#pragma once

#include <cstddef>

namespace Platform {

// Storage from this size on is worth asking huge pages for.
constexpr size_t kHugePageBytes = size_t(2) << 20;

// Asks the system to back the part of [storage, storage + bytes) that covers whole huge pages with
// transparent huge pages, before it is first written: a large buffer filled from start to end then
// costs one page fault per 2 MiB instead of one per 4 KiB, which on a virtual machine is most of the
// time it takes to fill it. Only advice: storage that cannot have them works the same, page by
// page.
void AdviseHugePages(void* storage, size_t bytes);

} // namespace Platform
