#pragma once

#include "support/TimeFactor.h"

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// How long the kernel-object tests wait, in milliseconds, for what another thread or process is
// about to do: never waited out unless something is wrong.
inline constexpr uint32_t kGenerousWaitMs = 20000 * kTimeFactor;

// The kernel-object peer program (tests/peers) running as a separate process.
class PeerProcess {
public:
    explicit PeerProcess(const std::vector<std::string>& arguments);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Waits for the peer to end: its exit code, or 128 plus the signal that ended it.
    int Wait();
    void Kill();
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
};

// Waits up to ten seconds (times the build's time factor) until the thread sleeps in a futex wait
// shared between processes, as a wait on a kernel object does; false when it never does. The tests
// use it to know that a waiter is inside its wait before they signal.
bool WaitUntilSleepingInFutex(pid_t process, pid_t thread);
