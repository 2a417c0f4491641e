#pragma once

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern "C" char** environ;

// Starts a program that must not outlive the test: the system sends it SIGTERM when the thread that
// started it ends (the test's main thread, as a rule), also when the test dies before its destructors
// run. A server or service left running would keep the test's output or its X display open, and
// CTest would wait for their end. `outputs` opens files on the child's descriptors (1, 2) for
// writing; the child gets the process's environment. Answers the child's id, -1 when it cannot be
// started; a program that cannot be run ends with exit code 127.
inline pid_t StartChildOfTheTest(const std::vector<std::string>& arguments,
                                 const std::vector<std::pair<int, std::string>>& outputs = {}) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child != 0) {
        return child;
    }
    // Only calls that are safe between fork and exec in a process with threads.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) {
        _exit(127); // the test ended before the watch was set
    }
    for (const auto& [descriptor, path] : outputs) {
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (file < 0 || dup2(file, descriptor) < 0) {
            _exit(127);
        }
    }
    execvp(argv[0], argv.data());
    _exit(127);
}
