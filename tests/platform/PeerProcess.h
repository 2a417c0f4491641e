#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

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

// Waits up to ten seconds until the thread sleeps in a futex wait; false when it never does. The
// tests use it to know that a waiter is inside its wait before they signal.
bool WaitUntilSleepingInFutex(pid_t process, pid_t thread);
