#pragma once

#include <mutex>

// Locks of the global-namespace helper layer (data layer, editor and scheduler front end).
namespace Threading {

class SyncObject {
public:
    virtual ~SyncObject() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // Objects that cannot be tried (events, semaphores) answer false and change nothing.
    virtual bool TryLock() { return false; }
};

// Re-entrant for the owning thread.
class CriticalSection : public SyncObject {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Lock() override { mutex_.lock(); }
    void Unlock() override { mutex_.unlock(); }
    bool TryLock() override { return mutex_.try_lock(); }

private:
    std::recursive_mutex mutex_;
};

// Holds a lock for the length of a block; a Lock that throws leaves nothing to release.
class ScopedLock {
public:
    explicit ScopedLock(SyncObject* object) : object_(object) {
        object_->Lock();
        held_ = true;
    }
    ~ScopedLock() {
        if (held_) {
            object_->Unlock();
        }
    }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    SyncObject* object_;
    bool held_ = false;
};

} // namespace Threading
