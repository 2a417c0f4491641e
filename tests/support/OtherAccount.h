#pragma once

#include <csignal>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Acts as a second account of the machine: an existing unprivileged one ("nobody"), so that no
// account is made for the tests. Only root can become it; elsewhere the tests that need it skip.
namespace OtherAccount {

inline uid_t Uid() {
    const passwd* entry = getpwnam("nobody");
    return entry != nullptr ? entry->pw_uid : 65534;
}

inline gid_t Gid() {
    const passwd* entry = getpwnam("nobody");
    return entry != nullptr ? entry->pw_gid : 65534;
}

// Why the tests cannot act as another account here; empty when they can.
inline std::string Unavailable() {
    if (geteuid() != 0) {
        return "only root can act as a second account (setuid); the tests run as uid " +
               std::to_string(geteuid());
    }
    return Uid() == 0 ? "the machine has no unprivileged account to act as" : "";
}

// Runs `act` in a child process that has become the other account, and answers its result (or -1
// when the child did not get that far).
inline int Run(const std::function<int()>& act) {
    pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(Gid()) != 0 || setuid(Uid()) != 0) {
            _exit(255);
        }
        _exit(act());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) == 255) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// Runs `act` over and over in a child process that has become the other account, from its
// construction until it goes (the child is then ended): another account busy at the same time as
// the user's program. `prepare` runs once first, as that account.
class Loop {
public:
    Loop(const std::function<void()>& prepare, const std::function<void()>& act) {
        child_ = fork();
        if (child_ == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(Gid()) != 0 || setuid(Uid()) != 0 ||
                prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
                _exit(255);
            }
            prepare();
            for (;;) {
                act();
            }
        }
    }
    ~Loop() {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
    }
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    bool Started() const { return child_ > 0; }

private:
    pid_t child_ = -1;
};

} // namespace OtherAccount
