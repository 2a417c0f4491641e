#pragma once

#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <string>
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

} // namespace OtherAccount
