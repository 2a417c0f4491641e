#include "interpreter/NodeMemory.h"

#include <boost/pool/singleton_pool.hpp>

#include <array>
#include <atomic>
#include <mutex>
#include <new>
#include <sanitizer/asan_interface.h>
#include <thread>
#include <utility>

namespace Larkwheel::NodeMemory {

namespace {

// Sizes are pooled in steps of the pointer size up to the largest node; larger ones use the general
// allocator. Under the address sanitizer the pools either poison what is freed (see Quarantine) or
// are off, so that the sanitizer sees each node apart.
constexpr std::size_t kStep = sizeof(void*);
constexpr std::size_t kLargestPooled = 512;
constexpr std::size_t kPoolCount = kLargestPooled / kStep;
// A pool grows by blocks of nodes, doubling from the first size up to the largest: a block is cut
// up whole when it is made, so a short script touches little and a long one wastes little.
constexpr unsigned kNodesInFirstBlock = 16;
constexpr unsigned kNodesPerBlock = 128;

#if defined(__SANITIZE_ADDRESS__) && !defined(LARKWHEEL_POISONED_POOLS)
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

#if defined(LARKWHEEL_POISONED_POOLS)
// Freed entries are poisoned and held back here, oldest first, before they go back to their pool:
// a stale pointer used while its entry waits is reported by the sanitizer, where a pool that gave
// the entry out again at once would hide it. The pool writes its free list into an entry, so an
// entry is unpoisoned when it leaves the quarantine.
class Quarantine {
public:
    void Hold(void* memory, std::size_t index) {
        ASAN_POISON_MEMORY_REGION(memory, (index + 1) * kStep);
        std::lock_guard<SpinLock> hold(lock_);
        Entry& slot = entries_[next_];
        if (slot.memory != nullptr) {
            ASAN_UNPOISON_MEMORY_REGION(slot.memory, (slot.index + 1) * kStep);
            kReleasers[slot.index](slot.memory);
        }
        slot = {memory, index};
        next_ = (next_ + 1) % entries_.size();
    }

private:
    struct Entry {
        void* memory = nullptr;
        std::size_t index = 0;
    };
    SpinLock lock_;
    std::array<Entry, 1 << 16> entries_{};
    std::size_t next_ = 0;
};

Quarantine& TheQuarantine() {
    static Quarantine* quarantine = new Quarantine; // never destroyed: values are freed at exit too
    return *quarantine;
}
#endif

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
    ASAN_UNPOISON_MEMORY_REGION(memory, size);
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
#if defined(LARKWHEEL_POISONED_POOLS)
    TheQuarantine().Hold(memory, PoolIndex(size));
#else
    kReleasers[PoolIndex(size)](memory);
#endif
}

} // namespace Larkwheel::NodeMemory
