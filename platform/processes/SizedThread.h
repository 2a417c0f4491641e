#pragma once

#include <cstddef>
#include <functional>
#include <pthread.h>

namespace Platform {

// A thread with a stack of a chosen size, joined at the latest when the object goes.
//
// For the many short threads of a process that starts programs: the C library keeps the stacks of
// ended threads for the next ones up to a few tens of megabytes, so threads with a small stack
// reuse them, while default stacks (8 MiB each) beyond that are mapped for each thread and unmapped
// after it, and each unmapping stops every processor that runs one of the process's threads to
// flush its address translations.
class SizedThread {
public:
    SizedThread() = default;
    // Starts `body` on a thread whose stack holds `stackBytes` (at least the system's least).
    // Throws std::system_error when the thread cannot be started.
    SizedThread(std::function<void()> body, size_t stackBytes);
    ~SizedThread();
    SizedThread(SizedThread&& other) noexcept;
    SizedThread& operator=(SizedThread&& other) noexcept;
    SizedThread(const SizedThread&) = delete;
    SizedThread& operator=(const SizedThread&) = delete;

    bool Joinable() const { return joinable_; }
    // Waits for the body to end; nothing when there is no thread.
    void Join();

private:
    pthread_t thread_{};
    bool joinable_ = false;
};

} // namespace Platform
