#pragma once

#include <memory>
#include <string>

namespace Platform {
class SharedSemaphore;
}

// The presence semaphore: a named semaphore of the user's session, with no count while Larkwheel
// runs and one count given back when it ends, so that a waiting installer can tell that it ended.
// It does not keep a second Larkwheel from running. When it cannot be made, nothing is released.
class NamedSemaphore {
public:
    explicit NamedSemaphore(const std::string& name);
    ~NamedSemaphore();
    NamedSemaphore(const NamedSemaphore&) = delete;
    NamedSemaphore& operator=(const NamedSemaphore&) = delete;

    // False when the semaphore existed already (another Larkwheel runs or ran); nothing reads it.
    bool CreatedNew() const { return createdNew_; }
    bool IsOpen() const { return handle_ != nullptr; }

private:
    std::unique_ptr<Platform::SharedSemaphore> handle_;
    bool createdNew_ = true;
};
