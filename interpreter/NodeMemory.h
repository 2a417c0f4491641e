#pragma once

#include <cstddef>

// Memory of the expression nodes and tokens, of the instances built-in function calls make and of
// the script's values and the count blocks that share them. A script makes one node and token per
// word, side by side in a few sizes, and lets go of all of them together; a call makes an instance
// and a result and frees them at once; a list holds a value per element: pools of one size each
// give them out without the header and rounding of a general allocation, and far faster.
//
// A pool cuts its entries from blocks of 64 KiB, taken from regions of 1 MiB, and counts the
// entries each block has given out: a block whose entries have all come back leaves its pool, and a
// region whose blocks have all left goes back to the general allocator, so closing a script gives
// back the memory its parse took. A pool keeps at most one empty block for the next entry while its
// memory has users (see User), and none once the last user has gone.
namespace Larkwheel::NodeMemory {

void* Allocate(std::size_t size);
// `size` is the one given to Allocate.
void Free(void* memory, std::size_t size);

// The bytes the pools hold from the general allocator: their regions, whole.
std::size_t HeldBytes();

// One holder of many pooled entries for a while: a parser and its tree. While one lives the pools
// keep a spare empty block each, and in the sanitizer build freed entries wait in the quarantine;
// when the last goes, the waiting entries are freed and every empty block goes back.
class User {
public:
    User();
    ~User();
    User(const User&) = delete;
    User& operator=(const User&) = delete;
};

// A standard allocator over the pools, for the count blocks of shared values.
template <typename T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <typename U>
    Allocator(const Allocator<U>&) {} // implicit: shared_ptr rebinds it to its count block
    T* allocate(std::size_t count) { return static_cast<T*>(Allocate(count * sizeof(T))); }
    void deallocate(T* memory, std::size_t count) { Free(memory, count * sizeof(T)); }
    template <typename U>
    bool operator==(const Allocator<U>&) const {
        return true;
    }
    template <typename U>
    bool operator!=(const Allocator<U>&) const {
        return false;
    }
};

} // namespace Larkwheel::NodeMemory
