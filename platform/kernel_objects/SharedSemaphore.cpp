#include "platform/kernel_objects/SharedSemaphore.h"

#include "platform/kernel_objects/Futex.h"
#include "platform/kernel_objects/SharedObjectFile.h"
#include "platform/system/LastError.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <pthread.h>

namespace Platform {

namespace {

// A handle that holds counts records them in a holder slot and keeps the slot's marker lock (see
// SharedObjectFile). Holders never outnumber the maximum count, so a table that size (up to this
// cap) records every one.
constexpr uint32_t kMaximumHolderSlots = 4096;

// A waiter looks for holders that are gone this often; they cannot wake anyone.
constexpr uint32_t kGoneHolderPollMs = 50;

struct HolderSlot {
    int32_t held;
};

} // namespace

// The semaphore as it lies in shared memory, followed by slotCount holder slots. The mutex is
// robust: when a process dies holding it, the next locker gets it.
struct SharedSemaphoreState {
    pthread_mutex_t mutex;
    int32_t count;
    int32_t maximum;
    std::atomic<uint32_t> wakeWord; // advanced whenever counts come free
    uint32_t slotCount;
};

namespace {

HolderSlot* Slots(SharedSemaphoreState* state) {
    return reinterpret_cast<HolderSlot*>(state + 1);
}

size_t PayloadSize(uint32_t slotCount) {
    return sizeof(SharedSemaphoreState) + slotCount * sizeof(HolderSlot);
}

void Initialise(void* payload, int32_t initialCount, int32_t maximumCount, uint32_t slotCount) {
    auto* state = new (payload) SharedSemaphoreState{};
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&state->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    state->count = initialCount;
    state->maximum = maximumCount;
    state->slotCount = slotCount;
    for (uint32_t i = 0; i < slotCount; ++i) {
        new (&Slots(state)[i]) HolderSlot{0};
    }
}

// Adds counts without passing the maximum (a count given back twice is not a count more).
void AddCounts(SharedSemaphoreState* state, int64_t counts) {
    state->count = static_cast<int32_t>(std::min<int64_t>(state->maximum, state->count + counts));
}

} // namespace

// Holds the semaphore's mutex for a block.
class SharedSemaphore::Guard {
public:
    explicit Guard(SharedSemaphoreState* state) : mutex_(&state->mutex) {
        if (pthread_mutex_lock(mutex_) == EOWNERDEAD) {
            // A process died holding it. Every update below records a hold before it takes the
            // count and frees the count before it forgets the hold, so what a death leaves at worst
            // gives a count back early (bounded by the maximum), and never loses one.
            pthread_mutex_consistent(mutex_);
        }
    }
    ~Guard() { pthread_mutex_unlock(mutex_); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    pthread_mutex_t* mutex_;
};

std::unique_ptr<SharedSemaphore> SharedSemaphore::Create(std::string_view name, int32_t initialCount,
                                                         int32_t maximumCount) {
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        SetLastError(kErrorInvalidParameter);
        return nullptr;
    }
    const uint32_t slotCount = std::min(static_cast<uint32_t>(maximumCount), kMaximumHolderSlots);
    auto file = SharedObjectFile::Open(
        name, SharedObjectKind::Semaphore, SharedObjectFile::Disposition::CreateOrOpen,
        PayloadSize(slotCount), sizeof(SharedSemaphoreState),
        [=](void* payload, size_t) { Initialise(payload, initialCount, maximumCount, slotCount); });
    if (!file) {
        return nullptr;
    }
    const uint32_t lastError = GetLastError();
    const auto* state = static_cast<const SharedSemaphoreState*>(file->Payload());
    if (state->slotCount > kMaximumHolderSlots || file->PayloadSize() < PayloadSize(state->slotCount)) {
        SetLastError(kErrorInvalidHandle);
        return nullptr;
    }
    SetLastError(lastError);
    return std::unique_ptr<SharedSemaphore>(new SharedSemaphore(std::move(file)));
}

SharedSemaphore::SharedSemaphore(std::unique_ptr<SharedObjectFile> file)
    : file_(std::move(file)), state_(static_cast<SharedSemaphoreState*>(file_->Payload())) {}

SharedSemaphore::~SharedSemaphore() {
    Guard guard(state_);
    int32_t held = (slot_ >= 0 ? Slots(state_)[slot_].held : 0) + unrecorded_;
    if (held > 0) {
        AddCounts(state_, held);
        ForgetHolds(held);
        WakeWaiters();
    }
}

bool SharedSemaphore::Release(int32_t count, int32_t* previousCount) {
    if (count < 1) {
        SetLastError(kErrorInvalidParameter);
        return false;
    }
    Guard guard(state_);
    if (count > state_->maximum - state_->count) {
        SetLastError(kErrorTooManyPosts);
        return false;
    }
    if (previousCount != nullptr) {
        *previousCount = state_->count;
    }
    state_->count += count;
    ForgetHolds(count);
    WakeWaiters();
    return true;
}

int32_t SharedSemaphore::HeldCount() const {
    Guard guard(state_);
    return (slot_ >= 0 ? Slots(state_)[slot_].held : 0) + unrecorded_;
}

std::atomic<uint32_t>& SharedSemaphore::WakeWord() {
    return state_->wakeWord;
}

bool SharedSemaphore::TryAcquire(uint32_t) {
    Guard guard(state_);
    if (state_->count == 0 && !ReclaimFromGoneHolders()) {
        return false;
    }
    RecordHold();
    --state_->count;
    return true;
}

uint32_t SharedSemaphore::LongestSleepMs() const {
    return kGoneHolderPollMs;
}

void SharedSemaphore::RecordHold() {
    HolderSlot* slots = Slots(state_);
    for (uint32_t i = 0; slot_ < 0 && i < state_->slotCount; ++i) {
        // The marker comes first: a holder is never recorded without the lock that shows it alive.
        if (slots[i].held == 0 && file_->LockHolderMarker(i)) {
            slot_ = static_cast<int32_t>(i);
        }
    }
    if (slot_ >= 0) {
        ++slots[slot_].held;
    } else {
        ++unrecorded_;
    }
}

void SharedSemaphore::ForgetHolds(int32_t count) {
    if (slot_ >= 0) {
        HolderSlot& slot = Slots(state_)[slot_];
        int32_t fromSlot = std::min(count, slot.held);
        slot.held -= fromSlot;
        count -= fromSlot;
        if (slot.held == 0) {
            file_->UnlockHolderMarker(static_cast<uint32_t>(slot_));
            slot_ = -1;
        }
    }
    unrecorded_ -= std::min(count, unrecorded_);
}

bool SharedSemaphore::ReclaimFromGoneHolders() {
    HolderSlot* slots = Slots(state_);
    bool reclaimed = false;
    for (uint32_t i = 0; i < state_->slotCount; ++i) {
        if (static_cast<int32_t>(i) != slot_ && slots[i].held > 0 && !file_->HolderMarkerTaken(i)) {
            AddCounts(state_, slots[i].held);
            slots[i].held = 0;
            reclaimed = true;
        }
    }
    if (reclaimed) {
        WakeWaiters();
    }
    return reclaimed;
}

void SharedSemaphore::WakeWaiters() {
    state_->wakeWord.fetch_add(1);
    FutexWakeAll(state_->wakeWord);
}

} // namespace Platform
