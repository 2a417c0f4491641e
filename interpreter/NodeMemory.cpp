#include "interpreter/NodeMemory.h"

#include <boost/pool/singleton_pool.hpp>

#include <array>
#include <atomic>
#include <new>
#include <thread>
#include <utility>

namespace Larkwheel::NodeMemory {

namespace {

// Sizes are pooled in steps of the pointer size up to the largest node; larger ones, and every
// one under the address sanitizer (which must see each node apart), use the general allocator.
constexpr std::size_t kStep = sizeof(void*);
constexpr std::size_t kLargestPooled = 512;
constexpr std::size_t kPoolCount = kLargestPooled / kStep;
// A pool grows by blocks of nodes, doubling from the first size up to the largest: a block is cut
// up whole when it is made, so a short script touches little and a long one wastes little.
constexpr unsigned kNodesInFirstBlock = 16;
constexpr unsigned kNodesPerBlock = 128;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

struct NodeMemoryTag {};

// Taking a pool is a few instructions, and parsers seldom run at once: a lock that spins
// (yielding the processor) costs less than a mutex here.
class SpinLock {
public:
    void lock() {
        while (taken_.test_and_set(std::memory_order_acquire)) {
            std::this_thread::yield();
        }
    }
    void unlock() { taken_.clear(std::memory_order_release); }

private:
    std::atomic_flag taken_ = ATOMIC_FLAG_INIT;
};

template <std::size_t Index>
using PoolOf =
    boost::singleton_pool<NodeMemoryTag, (Index + 1) * kStep, boost::default_user_allocator_new_delete,
                          SpinLock, kNodesInFirstBlock, kNodesPerBlock>;

template <std::size_t Index>
void* AllocateFrom() {
    return PoolOf<Index>::malloc();
}

template <std::size_t Index>
void FreeTo(void* memory) {
    PoolOf<Index>::free(memory);
}

template <std::size_t... Index>
constexpr std::array<void* (*)(), kPoolCount> Allocators(std::index_sequence<Index...>) {
    return {&AllocateFrom<Index>...};
}

template <std::size_t... Index>
constexpr std::array<void (*)(void*), kPoolCount> Releasers(std::index_sequence<Index...>) {
    return {&FreeTo<Index>...};
}

constexpr auto kAllocators = Allocators(std::make_index_sequence<kPoolCount>());
constexpr auto kReleasers = Releasers(std::make_index_sequence<kPoolCount>());

bool IsPooled(std::size_t size) {
    return kPooled && size != 0 && size <= kLargestPooled;
}

std::size_t PoolIndex(std::size_t size) {
    return (size + kStep - 1) / kStep - 1;
}

} // namespace

void* Allocate(std::size_t size) {
    if (!IsPooled(size)) {
        return ::operator new(size);
    }
    void* memory = kAllocators[PoolIndex(size)]();
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

void Free(void* memory, std::size_t size) {
    if (memory == nullptr) {
        return;
    }
    if (!IsPooled(size)) {
        ::operator delete(memory);
        return;
    }
    kReleasers[PoolIndex(size)](memory);
}

} // namespace Larkwheel::NodeMemory
