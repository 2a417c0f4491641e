#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

// Runs a command line through /bin/sh to its end: its exit code (-1 when it did not exit) and
// what it wrote to both output streams.
struct ShellCommand {
    int exitCode = -1;
    std::string output;

    static ShellCommand Run(const std::string& command) {
        ShellCommand result;
        FILE* pipe = popen((command + " 2>&1").c_str(), "r");
        if (pipe == nullptr) {
            return result;
        }
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            result.output.append(buffer, n);
        }
        int status = pclose(pipe);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }
};
