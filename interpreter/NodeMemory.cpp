#include "interpreter/NodeMemory.h"

#include <boost/intrusive/list.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <sanitizer/asan_interface.h>
#include <thread>

namespace Larkwheel::NodeMemory {

namespace {

// Sizes are pooled in steps of the pointer size up to the largest node; larger ones use the general
// allocator. Under the address sanitizer the pools either poison what is freed (see Quarantine) or
// are off, so that the sanitizer sees each node apart.
constexpr std::size_t kStep = sizeof(void*);
constexpr std::size_t kLargestPooled = 512;
constexpr std::size_t kPoolCount = kLargestPooled / kStep;
// Blocks are aligned to their size, so that an entry finds its block by its address alone.
constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr std::size_t kBlockHeaderBytes = 64;

#if defined(__SANITIZE_ADDRESS__) && !defined(LARKWHEEL_POISONED_POOLS)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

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

// Blocks are cut from regions of 1 MiB: an allocation aligned to the block size costs the general
// allocator a page or two of its own around it, which a region pays once for 16 blocks.
constexpr std::size_t kRegionBytes = 1024 * 1024;
constexpr std::size_t kBlocksPerRegion = kRegionBytes / kBlockBytes;

// The memory of blocks: regions taken from the general allocator, each given back when none of its
// blocks is in use.
class Regions {
public:
    struct Taken {
        void* memory;
        void* region;
    };

    Taken TakeBlock() {
        std::lock_guard<SpinLock> hold(lock_);
        Region* region = withRoom_.empty() ? NewRegion() : &withRoom_.front();
        void* block = region->freed;
        if (block != nullptr) {
            region->freed = *static_cast<void**>(block);
        } else {
            block = region->memory + region->untouched++ * kBlockBytes;
        }
        if (++region->used == kBlocksPerRegion) {
            withRoom_.erase(withRoom_.iterator_to(*region));
        }
        return {block, region};
    }

    // `region` is the one TakeBlock gave with the block.
    void GiveBack(void* block, void* ofRegion) {
        std::lock_guard<SpinLock> hold(lock_);
        auto* region = static_cast<Region*>(ofRegion);
        *static_cast<void**>(block) = region->freed;
        region->freed = block;
        if (region->used-- == kBlocksPerRegion) {
            withRoom_.push_front(*region);
        }
        if (region->used == 0) {
            withRoom_.erase(withRoom_.iterator_to(*region));
            ::operator delete(region->memory, std::align_val_t(kBlockBytes));
            delete region;
            --regionCount_;
        }
    }

    std::size_t HeldBytes() {
        std::lock_guard<SpinLock> hold(lock_);
        return regionCount_ * kRegionBytes;
    }

private:
    // Linked in the list of regions with room while it has any.
    struct Region : boost::intrusive::list_base_hook<> {
        char* memory = nullptr;
        void* freed = nullptr;     // blocks given back, linked through their first word
        std::size_t untouched = 0; // the blocks from this one on were never given out
        std::size_t used = 0;
    };

    Region* NewRegion() {
        auto* region = new Region;
        region->memory = static_cast<char*>(::operator new(kRegionBytes, std::align_val_t(kBlockBytes)));
        ++regionCount_;
        withRoom_.push_front(*region);
        return region;
    }

    SpinLock lock_;
    boost::intrusive::list<Region> withRoom_;
    std::size_t regionCount_ = 0;
};

Regions& TheRegions() {
    static auto* regions = new Regions; // never destroyed: values are freed at exit too
    return *regions;
}

// The start of a block, with its entries after it: those freed wait in a list written into the
// entries themselves; those never given out yet are the untouched rest of the block.
// A block is linked in its pool's list of blocks with room while it has any.
struct alignas(kBlockHeaderBytes) Block : boost::intrusive::list_base_hook<> {
    void* freed = nullptr;
    char* untouched = nullptr;
    void* region = nullptr; // where the block's memory came from
    std::size_t live = 0;   // entries given out and not freed
};
static_assert(sizeof(Block) == kBlockHeaderBytes);

Block* BlockOf(void* entry) {
    return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(entry) & ~(kBlockBytes - 1));
}

// The entries of one size. Its blocks with room are listed, the one most recently freed into first,
// so that new entries fill blocks that are in use before an empty one is made. A block goes back
// when its last entry does, unless it is the pool's only block with room (the spare, which spares
// a loop that takes and frees one entry at a block's edge making and freeing a block each pass).
// Freed entries are poisoned for the address sanitizer while they wait in a block.
class Pool {
public:
    void* Allocate(std::size_t entrySize) {
        std::lock_guard<SpinLock> hold(lock_);
        Block* block = withRoom_.empty() ? NewBlock() : &withRoom_.front();
        void* entry = block->freed;
        if (entry != nullptr) {
            ASAN_UNPOISON_MEMORY_REGION(entry, entrySize);
            block->freed = *static_cast<void**>(entry);
        } else {
            entry = block->untouched;
            block->untouched += entrySize;
            ASAN_UNPOISON_MEMORY_REGION(entry, entrySize);
        }
        ++block->live;
        const char* end = reinterpret_cast<const char*>(block) + kBlockBytes;
        if (block->freed == nullptr && block->untouched + entrySize > end) {
            withRoom_.erase(withRoom_.iterator_to(*block));
        }
        return entry;
    }

    void Free(void* entry, std::size_t entrySize) {
        std::lock_guard<SpinLock> hold(lock_);
        Block* block = BlockOf(entry);
        *static_cast<void**>(entry) = block->freed;
        block->freed = entry;
        ASAN_POISON_MEMORY_REGION(entry, entrySize);
        --block->live;
        if (!block->is_linked()) {
            withRoom_.push_front(*block);
        } else if (block->live == 0 && withRoom_.size() > 1) {
            Release(block);
        }
    }

    // Gives back the empty blocks kept as spares.
    void ReleaseEmpty() {
        std::lock_guard<SpinLock> hold(lock_);
        for (auto it = withRoom_.begin(); it != withRoom_.end();) {
            Block& block = *it++;
            if (block.live == 0) {
                Release(&block);
            }
        }
    }

private:
    // Out of line, so that taking and freeing an entry stay short.
    __attribute__((noinline)) Block* NewBlock() {
        const Regions::Taken taken = TheRegions().TakeBlock();
        Block* block = new (taken.memory) Block;
        block->region = taken.region;
        block->untouched = static_cast<char*>(taken.memory) + kBlockHeaderBytes;
        ASAN_POISON_MEMORY_REGION(block->untouched, kBlockBytes - kBlockHeaderBytes);
        withRoom_.push_front(*block);
        return block;
    }

    __attribute__((noinline)) void Release(Block* block) {
        withRoom_.erase(withRoom_.iterator_to(*block));
        ASAN_UNPOISON_MEMORY_REGION(block, kBlockBytes);
        void* region = block->region;
        block->~Block();
        TheRegions().GiveBack(block, region);
    }

    SpinLock lock_;
    boost::intrusive::list<Block> withRoom_;
};

std::array<Pool, kPoolCount>& Pools() {
    static auto* pools = new std::array<Pool, kPoolCount>; // never destroyed: values are freed at exit too
    return *pools;
}

std::size_t PoolIndex(std::size_t size) {
    return (size + kStep - 1) / kStep - 1;
}

std::size_t EntrySize(std::size_t index) {
    return (index + 1) * kStep;
}

void FreeToPool(void* memory, std::size_t index) {
    Pools()[index].Free(memory, EntrySize(index));
}

#if defined(LARKWHEEL_POISONED_POOLS)
// Freed entries are poisoned and held back here, oldest first, before they go back to their pool:
// a stale pointer used while its entry waits is reported by the sanitizer, where a pool that gave
// the entry out again at once would hide it. The pool writes its free list into an entry, so an
// entry is unpoisoned when it leaves the quarantine (and poisoned again by its pool).
class Quarantine {
public:
    void Hold(void* memory, std::size_t index) {
        ASAN_POISON_MEMORY_REGION(memory, EntrySize(index));
        std::lock_guard<SpinLock> hold(lock_);
        Leave(entries_[next_]);
        entries_[next_] = {memory, index};
        next_ = (next_ + 1) % entries_.size();
        waiting_ = std::min(waiting_ + 1, entries_.size());
    }

    // Hands every waiting entry back to its pool.
    void Empty() {
        std::lock_guard<SpinLock> hold(lock_);
        for (; waiting_ > 0; --waiting_) {
            Leave(entries_[(next_ + entries_.size() - waiting_) % entries_.size()]);
        }
    }

private:
    struct Entry {
        void* memory = nullptr;
        std::size_t index = 0;
    };

    static void Leave(Entry& entry) {
        if (entry.memory != nullptr) {
            ASAN_UNPOISON_MEMORY_REGION(entry.memory, EntrySize(entry.index));
            FreeToPool(entry.memory, entry.index);
            entry = {};
        }
    }

    SpinLock lock_;
    std::array<Entry, 1 << 16> entries_{};
    std::size_t next_ = 0;
    // How many entries wait: those just before next_.
    std::size_t waiting_ = 0;
};

Quarantine& TheQuarantine() {
    static Quarantine* quarantine = new Quarantine; // never destroyed: values are freed at exit too
    return *quarantine;
}
#endif

std::atomic<int> users{0};

// The last user has gone: nothing is waiting to be reused soon.
void GiveBackUnused() {
#if defined(LARKWHEEL_POISONED_POOLS)
    TheQuarantine().Empty();
#endif
    for (Pool& pool : Pools()) {
        pool.ReleaseEmpty();
    }
}

bool IsPooled(std::size_t size) {
    return kPooled && size != 0 && size <= kLargestPooled;
}

} // namespace

void* Allocate(std::size_t size) {
    if (!IsPooled(size)) {
        return ::operator new(size);
    }
    const std::size_t index = PoolIndex(size);
    return Pools()[index].Allocate(EntrySize(index));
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
    FreeToPool(memory, PoolIndex(size));
#endif
}

std::size_t HeldBytes() {
    return TheRegions().HeldBytes();
}

User::User() {
    users.fetch_add(1, std::memory_order_relaxed);
}

User::~User() {
    if (users.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        GiveBackUnused();
    }
}

} // namespace Larkwheel::NodeMemory
