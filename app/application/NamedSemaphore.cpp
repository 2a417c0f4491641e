/*
 * Creates the session semaphore with no count and gives one count back on destruction.
 */
#include "app/application/NamedSemaphore.h"

#include "platform/kernel_objects/SharedSemaphore.h"
#include "platform/system/LastError.h"

NamedSemaphore::NamedSemaphore(const std::string& name) {
    handle_ = Platform::SharedSemaphore::Create(name, 0, 1);
    // True also when creation failed and the handle is null.
    createdNew_ = !(handle_ && Platform::GetLastError() == Platform::kErrorAlreadyExists);
}

NamedSemaphore::~NamedSemaphore() {
    if (handle_) {
        handle_->Release(1);
    }
}
