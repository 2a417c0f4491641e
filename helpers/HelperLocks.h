#pragma once

#include <mutex>

// In-process locks of the interpreter's and library's helper layer.
namespace Larkwheel::Helper::Threading {

class SyncObject {
public:
    virtual ~SyncObject() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

// Re-entrant for the owning thread, as the code that nests its locks expects.
class CriticalSection : public SyncObject {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Lock() override { mutex_.lock(); }
    void Unlock() override { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

// Holds a lock for the length of a block.
class ScopedLock {
public:
    explicit ScopedLock(SyncObject* object) : object_(object) { object_->Lock(); }
    ~ScopedLock() { object_->Unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    SyncObject* object_;
};

} // namespace Larkwheel::Helper::Threading
