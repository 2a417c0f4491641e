#pragma once

#include <cstddef>

// Memory of the expression nodes and tokens, of the instances built-in function calls make and of
// the script's values and the count blocks that share them. A script makes one node and token per
// word, side by side in a few sizes, and lets go of all of them together; a call makes an instance
// and a result and frees them at once; a list holds a value per element: pools of one size each
// give them out without the header and rounding of a general allocation, and far faster. Freed
// memory goes back to its pool for the next parse, call or value; pools never shrink.
namespace Larkwheel::NodeMemory {

void* Allocate(std::size_t size);
// `size` is the one given to Allocate.
void Free(void* memory, std::size_t size);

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
