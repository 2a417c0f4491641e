#pragma once

#include "platform/Files.h"

#include <cstddef>
#include <string>

// Tells a writer that keeps a file open under a name (the helper log) that the name may no longer
// lead to that file, without a system call per look: the file was moved, removed or replaced, its
// folder moved or removed, or another writer wrote to it and closed it (so that its size may have
// changed). An inotify watch reports the change, and an io_uring poll request on the watch puts its
// completion into a ring this process maps: a look is one read of memory.
//
// The kernel posts the completion on the watching thread's next return from the kernel (the thread
// that called Watch): a change made by that thread is seen as soon as the call that made it returns,
// one made by another thread or process within the time the kernel takes to interrupt the watching
// thread. A watching thread that has ended learns nothing in time: the caller watches again from the
// thread that looks.
//
// Where the system offers no io_uring (an old kernel, a sandbox that forbids it), Watch fails, and
// goes on failing without trying again: the caller then looks at the name itself every time.
namespace Platform {

class FileNameWatch {
public:
    FileNameWatch() = default;
    ~FileNameWatch() { Stop(); }
    FileNameWatch(const FileNameWatch&) = delete;
    FileNameWatch& operator=(const FileNameWatch&) = delete;

    // Watches the entry at `path` (a symbolic link there is watched itself, not followed) and its
    // folder from now on, in place of what was watched before. False, with nothing watched, when
    // the watch cannot be set up. The caller looks at the name after this, so that a change between
    // its look and the watch is not missed.
    bool Watch(const std::string& path);
    // Whether a change may have happened since Watch; also true when nothing is watched.
    bool MayHaveChanged() const {
        return tail_ == nullptr || __atomic_load_n(tail_, __ATOMIC_ACQUIRE) != seenTail_;
    }
    void Stop();

private:
    // Starts the ring and submits the one poll request on the inotify descriptor.
    bool StartPoll();

    FileHandle notify_;
    FileHandle ring_;
    void* rings_ = nullptr; // submission and completion rings, one mapping
    size_t ringsSize_ = 0;
    void* entries_ = nullptr; // the submission entries
    size_t entriesSize_ = 0;
    const unsigned* tail_ = nullptr; // the completion ring's tail, moved by the kernel
    unsigned seenTail_ = 0;
};

} // namespace Platform
