#include "platform/PeerProcess.h"

#include "support/TimeFactor.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

PeerProcess::PeerProcess(const std::vector<std::string>& arguments) {
    std::string program = LARKWHEEL_BINARY_DIR "/bin/kernel_object_peer";
    std::vector<char*> argv{program.data()};
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + program);
    }
}

PeerProcess::~PeerProcess() {
    if (!reaped_) {
        Kill();
        Wait();
    }
}

int PeerProcess::Wait() {
    if (!reaped_) {
        while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

void PeerProcess::Kill() {
    if (!reaped_) {
        kill(pid_, SIGKILL);
    }
}

bool WaitUntilSleepingInFutex(pid_t process, pid_t thread) {
    const std::string path =
        "/proc/" + std::to_string(process) + "/task/" + std::to_string(thread) + "/syscall";
    const auto giveUp = std::chrono::steady_clock::now() + WithTimeFactor(std::chrono::seconds(10));
    while (std::chrono::steady_clock::now() < giveUp) {
        std::ifstream file(path);
        long number = -1;
        if (file >> number && (number == SYS_futex || number == SYS_futex_waitv)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}
