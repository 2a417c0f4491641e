#pragma once

#include "platform/kernel_objects/WaitableObject.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace Platform {

class SharedObjectFile;
struct SharedSemaphoreState;

// A counting semaphore, named (shared by every process of the user that opens the name) or unnamed.
// A wait takes one count. The counts a handle took belong to it: closing the handle, or the death of
// its process, gives them back, so a holder that is killed never blocks the others for good.
class SharedSemaphore final : public WaitableObject {
public:
    // Creates the semaphore with initialCount of maximumCount counts free, or opens the existing one
    // of that name, which keeps its counts. An empty name makes a private unnamed semaphore. Null
    // with the last error set on failure (kErrorInvalidParameter unless 0 <= initial <= maximum and
    // maximum > 0; otherwise as SharedEvent::Create). On success the last error is
    // kErrorAlreadyExists when the semaphore existed, else kErrorSuccess.
    static std::unique_ptr<SharedSemaphore> Create(std::string_view name, int32_t initialCount,
                                                   int32_t maximumCount);

    // Gives back the counts this handle still holds.
    ~SharedSemaphore() override;

    // Adds count free counts (those this handle holds first). Fails with kErrorTooManyPosts, changing
    // nothing, when the free counts would pass the maximum; kErrorInvalidParameter when count < 1.
    // previousCount, when given, receives the free counts before the release.
    bool Release(int32_t count, int32_t* previousCount = nullptr);

    // How many counts this handle holds.
    int32_t HeldCount() const;

private:
    explicit SharedSemaphore(std::unique_ptr<SharedObjectFile> file);

    std::atomic<uint32_t>& WakeWord() override;
    bool TryAcquire(uint32_t waitStart) override;
    uint32_t LongestSleepMs() const override;

    class Guard;
    void RecordHold();
    void ForgetHolds(int32_t count);
    bool ReclaimFromGoneHolders();
    void WakeWaiters();

    std::unique_ptr<SharedObjectFile> file_;
    SharedSemaphoreState* state_;
    int32_t slot_ = -1;      // this handle's holder slot, -1 while it holds no recorded count
    int32_t unrecorded_ = 0; // counts held beyond the holder table (not recoverable)
};

} // namespace Platform
