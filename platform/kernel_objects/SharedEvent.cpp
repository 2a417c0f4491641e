#include "platform/kernel_objects/SharedEvent.h"

#include "platform/kernel_objects/Futex.h"
#include "platform/kernel_objects/SharedObjectFile.h"
#include "platform/system/LastError.h"

#include <cstddef>
#include <new>

namespace Platform {

// The event as it lies in shared memory. Every set advances the generation and wakes the sleepers
// on it; a waiter that sees the generation move past the one it started with was waiting while the
// event was set and is released, even when a reset has come in between (a pulse). Waiters count
// themselves in `sleepers` before they sleep, so that a set wakes (a system call) only when someone
// sleeps: both sides change their word before they read the other's, so either the setter sees the
// sleeper or the sleeper sees the new generation and does not sleep. An event made by an earlier
// build has no count; a set of it always wakes.
struct SharedEventState {
    std::atomic<uint32_t> signalled;
    std::atomic<uint32_t> generation;
    std::atomic<uint32_t> sleepers;
};

namespace {
constexpr size_t kSizeWithoutSleepers = offsetof(SharedEventState, sleepers);
} // namespace

namespace {

std::unique_ptr<SharedObjectFile>
OpenEventFile(std::string_view name, SharedObjectFile::Disposition disposition, bool initiallySet) {
    return SharedObjectFile::Open(name, SharedObjectKind::Event, disposition, sizeof(SharedEventState),
                                  kSizeWithoutSleepers, [initiallySet](void* payload, size_t) {
                                      new (payload) SharedEventState{{initiallySet ? 1u : 0u}, {0}, {0}};
                                  });
}

} // namespace

std::unique_ptr<SharedEvent> SharedEvent::Create(std::string_view name, bool initiallySet) {
    auto file = OpenEventFile(name, SharedObjectFile::Disposition::CreateOrOpen, initiallySet);
    if (!file) {
        return nullptr;
    }
    return std::unique_ptr<SharedEvent>(new SharedEvent(std::move(file), Access::Full));
}

std::unique_ptr<SharedEvent> SharedEvent::Open(std::string_view name, Access access) {
    if (name.empty()) {
        SetLastError(kErrorInvalidName);
        return nullptr;
    }
    auto file = OpenEventFile(name, SharedObjectFile::Disposition::OpenExisting, false);
    if (!file) {
        return nullptr;
    }
    return std::unique_ptr<SharedEvent>(new SharedEvent(std::move(file), access));
}

SharedEvent::SharedEvent(std::unique_ptr<SharedObjectFile> file, Access access)
    : file_(std::move(file)), state_(static_cast<SharedEventState*>(file_->Payload())),
      sleepers_(file_->PayloadSize() >= sizeof(SharedEventState) ? &state_->sleepers : nullptr),
      access_(access) {}

SharedEvent::~SharedEvent() = default;

void SharedEvent::Set() {
    // While the event stays set every waiter gets through on its own; only a change wakes them.
    if (state_->signalled.exchange(1) == 1) {
        return;
    }
    state_->generation.fetch_add(1);
    if (!sleepers_ || sleepers_->load() != 0) {
        FutexWakeAll(state_->generation);
    }
}

void SharedEvent::Reset() {
    state_->signalled.store(0);
}

bool SharedEvent::IsSet() const {
    return state_->signalled.load() == 1;
}

bool SharedEvent::CanWait() const {
    return access_ == Access::Full;
}

uint32_t SharedEvent::BeginWait() {
    return state_->generation.load();
}

std::atomic<uint32_t>& SharedEvent::WakeWord() {
    return state_->generation;
}

std::atomic<uint32_t>* SharedEvent::SleeperCount() {
    return sleepers_;
}

bool SharedEvent::TryAcquire(uint32_t waitStart) {
    return state_->signalled.load() == 1 || state_->generation.load() != waitStart;
}

} // namespace Platform
