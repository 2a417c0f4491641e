/*
 * Wraps a named platform event shared between processes as a SyncObject. Lock waits until the
 * event is set, Unlock and SetState(true) set it, and SetState(false) resets it.
 */
#include "helpers/ThreadingEvent.h"

#include "helpers/QuorvaneException.h"
#include "helpers/TextConversion.h"
#include "platform/kernel_objects/SharedEvent.h"
#include "platform/kernel_objects/WaitForObjects.h"
#include "platform/system/LastError.h"

namespace Threading {

Event::Event(const std::u16string& name) : name_(name) {
    const std::string objectName = WideToUtf8(name_);
    handle_ = Platform::SharedEvent::Create(objectName, true);
    if (!handle_) {
        const uint32_t error = Platform::GetLastError();
        // When the name is taken or creating it is denied, the existing event is opened with
        // modify-only access; any other error falls through to the throw.
        if (error == Platform::kErrorAlreadyExists || error == Platform::kErrorAccessDenied) {
            handle_ = Platform::SharedEvent::Open(objectName, Platform::SharedEvent::Access::ModifyOnly);
        }
    }
    if (!handle_) {
        throw Quorvane::Exception(u"Failed to create event");
    }
}

Event::~Event() = default;

void Event::Lock() {
    // Only a successful wait clears the last error.
    if (Platform::WaitForObject(*handle_, Platform::kInfinite) == Platform::kWaitObject0) {
        Platform::SetLastError(Platform::kErrorSuccess);
    }
}

void Event::Unlock() {
    handle_->Set();
}

void Event::SetState(bool signalled) {
    if (signalled) {
        handle_->Set();
    } else {
        handle_->Reset();
    }
}

} // namespace Threading
