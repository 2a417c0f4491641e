#pragma once

#include "support/ChildOfTheTest.h"
#include "support/ShellCommand.h"
#include "support/TimeFactor.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

extern "C" char** environ;

// The scheduler service program running as a separate process for a test, on the test's data
// folder and with channels of its own (--instance), so that tests run beside each other and beside
// the user's own service. Stopped with SIGTERM (then SIGKILL) when the object goes, and by the
// system when the test ends (ChildOfTheTest.h).
class ServiceProcess {
public:
    // `errorFile`, when given, takes what the service writes on standard error.
    ServiceProcess(const std::string& dataFolder, const std::string& instance,
                   const std::vector<std::string>& extraArguments = {}, const std::string& errorFile = "") {
        std::vector<std::string> arguments{Program(), "--data-dir", dataFolder, "--instance", instance};
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        std::vector<std::pair<int, std::string>> outputs;
        if (!errorFile.empty()) {
            outputs.emplace_back(2, errorFile);
        }
        pid_ = StartChildOfTheTest(arguments, outputs);
        if (pid_ < 0) {
            throw std::runtime_error("cannot start " + Program());
        }
    }
    ~ServiceProcess() {
        if (!reaped_) {
            Stop();
        }
    }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    static std::string Program() { return LARKWHEEL_BINARY_DIR "/bin/larkwheel-scheduler"; }

    pid_t Id() const { return pid_; }

    // The service program started on the folder through the shell and run to its end, for a start
    // that must be refused: its exit code and what it wrote. One that serves instead is ended after a
    // minute (times the build's time factor), so that the test goes on.
    static ShellCommand RunToItsEnd(const std::string& dataFolder, const std::string& instance) {
        const auto limit =
            std::chrono::duration_cast<std::chrono::seconds>(WithTimeFactor(std::chrono::seconds(60)))
                .count();
        return ShellCommand::Run("timeout -s TERM " + std::to_string(limit) + " " + Program() +
                                 " --data-dir '" + dataFolder + "' --instance " + instance);
    }

    // A channel instance name no other test or earlier run uses.
    static std::string UniqueInstance() {
        static std::mt19937_64 random{std::random_device{}()};
        return "test" + std::to_string(random());
    }

    // SIGTERM, then SIGKILL when the service has not ended after ten seconds (times the build's time
    // factor); answers the exit code, or 128 plus the signal that ended it.
    int Stop() {
        if (reaped_) {
            return Status();
        }
        kill(pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + WithTimeFactor(std::chrono::seconds(10));
        while (!Reap(WNOHANG) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!reaped_) {
            Kill();
        }
        return Status();
    }

    void Kill() {
        kill(pid_, SIGKILL);
        Reap(0);
    }

    pid_t Pid() const { return pid_; }

    // Waits for the program to end by itself.
    int Wait() {
        Reap(0);
        return Status();
    }

private:
    bool Reap(int options) {
        if (reaped_) {
            return true;
        }
        pid_t result;
        while ((result = waitpid(pid_, &status_, options)) < 0 && errno == EINTR) {
        }
        reaped_ = result == pid_;
        return reaped_;
    }

    int Status() const { return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_); }

    pid_t pid_ = -1;
    int status_ = 0;
    bool reaped_ = false;
};
