#pragma once

#include "platform/files/Files.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

// Tells a writer that keeps a file open under a name (the helper log) that the name may no longer
// lead to that file, without a system call per look: the file was moved, removed or replaced, its
// folder moved or removed, or another writer wrote to it and closed it (so that its size may have
// changed). An inotify watch reports the change, and an io_uring poll request on the watch puts its
// completion into a ring this process maps: a look is one read of memory.
//
// The kernel posts the completion on the watching thread's next return from the kernel (the thread
// that called Watch): a change made by that thread is seen as soon as the call that made it returns,
// one made by another thread or process within the time the kernel takes to interrupt the watching
// thread. A watching thread that has ended learns nothing in time: a caller that writes from another
// thread looks at the name itself, or watches again from that thread.
//
// Where the system offers no io_uring (an old kernel, a sandbox that forbids it), Watch fails, and
// goes on failing without trying again: the caller then looks at the name itself every time.
namespace Platform {

class FileNameWatch {
public:
    FileNameWatch() = default;
    ~FileNameWatch();
    FileNameWatch(const FileNameWatch&) = delete;
    FileNameWatch& operator=(const FileNameWatch&) = delete;

    // Watches the entry at `path` (a symbolic link there is watched itself, not followed) and its
    // folder from now on, in place of what was watched before. False, with nothing watched, when
    // the watch cannot be set up. The caller looks at the name after this, so that a change between
    // its look and the watch is not missed.
    bool Watch(const std::string& path);
    // Whether a change may have happened since Watch; also true when nothing is watched. Reads the
    // completions the kernel has posted since the last look: no system call.
    bool MayHaveChanged();
    void Stop();

private:
    // The ring and the inotify descriptor are made at the first watch and kept: making a ring takes
    // about a millisecond, and a poll holds its descriptor for a while after it is cancelled.
    bool Start();
    bool StartRing();
    // Queues one request; Submit hands the queued ones to the kernel.
    void Queue(uint8_t opcode, int descriptor, uint64_t userData, uint64_t target);
    bool Submit(unsigned count);
    // Takes the completions posted since the last time off the ring, noting the armed poll's.
    void Reap();
    // Reads the inotify descriptor empty, so that a poll armed now waits for what comes next.
    void Drain();

    FileHandle ring_;
    void* rings_ = nullptr; // submission and completion rings, one mapping
    size_t ringsSize_ = 0;
    void* entries_ = nullptr; // the submission entries
    size_t entriesSize_ = 0;
    unsigned* submissionTail_ = nullptr;
    unsigned* submissionArray_ = nullptr;
    unsigned submissionMask_ = 0;
    unsigned* completionHead_ = nullptr;
    const unsigned* completionTail_ = nullptr; // moved by the kernel
    unsigned completionMask_ = 0;
    const void* completions_ = nullptr;

    FileHandle notify_;
    int watches_[2] = {-1, -1}; // the file's and the folder's
    bool watching_ = false;
    uint64_t poll_ = 0; // the user data of the armed poll; 0: none
    uint64_t lastPoll_ = 0;
    std::thread::id pollThread_; // the thread the poll reports to
    bool fired_ = true;
};

} // namespace Platform
