#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace RunnerTest {

struct ProcessResult {
    int exitCode = -1; // the process's exit status; 256 + the signal's number when a signal ended it
    std::string output;
    std::string errorOutput;
    bool timedOut = false;
};

// Runs a program to its end with extra environment variables (an empty value stands for unset, as
// the programs under test read it) and collects what it wrote. A program still running after the
// time limit (scaled by the build's time factor) is killed.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env = {},
                         std::chrono::seconds limit = std::chrono::seconds(60));

// A program started in the background; killed by the destructor if still running.
class BackgroundProcess {
public:
    BackgroundProcess(const std::string& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env);
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    bool IsRunning() const;
    // Waits for the end; -1 after the time limit (scaled by the build's time factor).
    int Wait(std::chrono::seconds limit);
    // The first line the program wrote to standard output (waits for it).
    std::string ReadLine();
    // What the program wrote to standard error; waits for the program's end.
    std::string ErrorOutput();

private:
    struct Impl;
    Impl* impl_;
};

} // namespace RunnerTest
