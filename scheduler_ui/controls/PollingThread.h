#pragma once

#include "helpers/Threading.h"
#include "platform/kernel_objects/WaitForObjects.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform {
class SharedEvent;
} // namespace Platform

// The loop shared by the front end's background threads (the job and group updater and the
// refreshing lists and trees). Each round it runs its owner's pass when the interval has passed
// since the last one or when an object of its wait list was signalled during the last wait, then
// waits on the wait list for a short while (or sleeps, when the list is empty). Change events are
// pulsed: each round's wait begins before its pass, so a change pulsed while the pass runs is seen
// by the wait after it; and a wait that ends without a signal goes on into the next round from where
// it began, so a change pulsed between two rounds (while the owner's lock holds the thread, say) is
// seen too. A wait begins afresh only after a signal and when the wait list has changed.
//
// The running flag, the time of the last pass and the wait list are guarded by the owner's lock,
// which also guards whatever the pass loads; the thread holds it only for short reads and writes.
class PollingThread {
public:
    struct Timing {
        uint32_t waitMs;  // one wait on a non-empty wait list
        uint32_t sleepMs; // one round's rest without a wait list
    };
    struct Work {
        // The interval between passes, asked once on the thread when it starts.
        std::function<uint32_t()> intervalMs;
        // Asked before every round; the thread ends when it answers false. None: always true.
        std::function<bool()> isAlive;
        // The owner's check-and-load; every exception it throws is dropped and the loop goes on.
        std::function<void()> pass;
    };

    PollingThread(Threading::CriticalSection& lock, Timing timing);
    // Stops the thread.
    ~PollingThread();
    PollingThread(const PollingThread&) = delete;
    PollingThread& operator=(const PollingThread&) = delete;

    // Starts the loop on a new thread unless one runs; false when no thread could be made.
    bool Start(Work work);
    bool HasThread() const { return thread_.joinable(); }
    // Clears the running flag and waits until the thread has ended, at most kStopLimitMs;
    // nothing without a thread. The thread is woken at once, but a pass that is running is
    // finished first: a thread cannot be ended from outside without leaving its locks and its
    // database exchange in an unknown state, and every exchange of a pass ends within the
    // channel's own time limits. A thread that has not ended by then is given up (left to end on
    // its own, counted in AbandonedThreads) so that the UI thread never hangs on it; false then.
    bool Stop();

    static constexpr uint32_t kStopLimitMs = 10000;
    // How many threads of the process were given up by Stop. What they use may still be in use,
    // so the program's exit must not free it (it ends the process at once instead).
    static int AbandonedThreads();

    // Adds an object whose signal makes the next round run a pass. The thread takes the list
    // afresh for each wait, so adding never disturbs a wait in progress; the next round runs a pass,
    // for what the object signalled before that round's wait began.
    void AddWaitHandle(Platform::WaitableObject* handle);
    std::vector<Platform::WaitableObject*> WaitHandles() const;
    // Makes the next round run a pass, as if the interval had passed.
    void RequestPass();
    // Whether Stop was asked for: a long pass ends early on it.
    bool IsStopping() const { return !IsRunning(); }
    // The same for the polling thread that calls it (false on any other thread), for what a pass
    // waits on deep down without knowing its thread: a wait for the scheduler service.
    static bool IsStoppingOnThisThread();

private:
    void Run();
    bool IsRunning() const;
    // The wait of one round on the wait list and the stop signal, begun before its pass.
    struct Signals {
        Platform::BegunWait wait;
        size_t owners;        // how many of its objects are the wait list's
        uint32_t timeoutMs;   // a wait on the wait list, or a rest without one
        uint64_t listVersion; // the wait list's version it waits on
    };
    Signals BeginWaitForSignal() const;
    bool WaitListChangedSince(const Signals& signals) const;
    // True when an object of the wait list was signalled since the wait began.
    bool WaitForSignal(Signals& signals);

    Threading::CriticalSection& lock_;
    Timing timing_;
    Work work_;
    bool running_ = false;                            // under lock_
    int64_t lastPass_ = 0;                            // seconds since 1970, under lock_
    std::vector<Platform::WaitableObject*> waitList_; // under lock_, not owned
    uint64_t waitListVersion_ = 0;                    // under lock_, counts the additions
    std::unique_ptr<Platform::SharedEvent> stopSignal_;
    // Set by the thread as its last step; shared, so that a thread given up never touches a
    // PollingThread that is gone to report its end.
    struct Ended {
        std::mutex mutex;
        std::condition_variable changed;
        bool ended = false;
    };
    std::shared_ptr<Ended> ended_;
    std::thread thread_;
};
