/*
 * Wraps a shared semaphore as a lock across processes. It is created or opened with a count and a
 * maximum of one. Lock waits for the count and Unlock gives it back.
 */
#include "helpers/ThreadingSemaphore.h"

#include "helpers/QuorvaneException.h"
#include "helpers/TextConversion.h"
#include "platform/kernel_objects/SharedSemaphore.h"
#include "platform/kernel_objects/WaitForObjects.h"
#include "platform/system/LastError.h"

namespace Threading {

Semaphore::Semaphore(const std::u16string& name)
    : name_(name), handle_(Platform::SharedSemaphore::Create(WideToUtf8(name), 1, 1)) {
    if (!handle_) {
        throw Quorvane::Exception(u"Failed to create semaphore");
    }
}

// Closing the handle gives back what it holds and nothing more.
Semaphore::~Semaphore() = default;

void Semaphore::Lock() {
    // Only a wait that ends with kWaitObject0 clears the last error.
    if (Platform::WaitForObject(*handle_, Platform::kInfinite) == Platform::kWaitObject0) {
        Platform::SetLastError(Platform::kErrorSuccess);
    }
}

void Semaphore::Unlock() {
    handle_->Release(1);
}

} // namespace Threading
