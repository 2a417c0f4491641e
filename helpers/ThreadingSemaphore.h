#pragma once

#include "helpers/Threading.h"

#include <memory>
#include <string>

namespace Platform {
class SharedSemaphore;
}

namespace Threading {

// A semaphore of one count used as a lock across processes, named or unnamed (empty name). An
// existing semaphore of the name is used as it is.
class Semaphore : public SyncObject {
public:
    // Throws Quorvane::Exception "Failed to create semaphore" when it can be neither created nor
    // opened.
    explicit Semaphore(const std::u16string& name);
    // Gives back the count only when this object holds it: destroying an object that does not hold
    // it never lets a second holder in.
    ~Semaphore() override;
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Waits without a time limit for the count. The last error is then 0, or the failure's code; a
    // failed wait returns like a successful one.
    void Lock() override;
    // Gives the count back; a release past the maximum is ignored.
    void Unlock() override;

    const std::u16string& Name() const { return name_; }
    Platform::SharedSemaphore* Handle() const { return handle_.get(); }

private:
    std::u16string name_;
    std::unique_ptr<Platform::SharedSemaphore> handle_;
};

} // namespace Threading
