#pragma once

#include <algorithm>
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

// Makes room in `buffer` (a std::string or std::vector<char>) for `bytes` more, at least doubling
// its capacity when it grows. Grown past kHugePageBytes, it moves into storage asked for huge pages
// before what it holds is copied in.
template <typename Buffer>
void MakeRoomWithHugePages(Buffer& buffer, size_t bytes) {
    const size_t needed = buffer.size() + bytes;
    if (needed <= buffer.capacity()) {
        return;
    }
    const size_t capacity = std::max(needed, 2 * buffer.capacity());
    if (capacity < kHugePageBytes) {
        buffer.reserve(capacity);
        return;
    }
    Buffer grown;
    grown.reserve(capacity);
    AdviseHugePages(grown.data(), grown.capacity());
    grown.insert(grown.end(), buffer.begin(), buffer.end());
    buffer.swap(grown);
}

} // namespace Platform
