#include "platform/PeerProcess.h"

#include "support/TimeFactor.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <linux/futex.h>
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

namespace {

// Whether the thread's current system call (its /proc syscall line: the number, then the arguments
// in hex) is a sleep on a futex shared between processes, as the waits on kernel objects sleep. A
// wait of the C library or the sanitizer runtime on a lock of their own uses a private futex: a
// thread that only passes through such a lock on its way into the wait is not in it yet.
bool IsSharedFutexSleep(std::istream& line) {
    long number = -1;
    if (!(line >> number)) {
        return false;
    }
    if (number == SYS_futex_waitv) {
        return true;
    }
    std::string address;
    std::string operation;
    if (number != SYS_futex || !(line >> address >> operation)) {
        return false;
    }
    const unsigned long op = std::stoul(operation, nullptr, 16);
    const unsigned long command = op & FUTEX_CMD_MASK;
    return (op & FUTEX_PRIVATE_FLAG) == 0 && (command == FUTEX_WAIT || command == FUTEX_WAIT_BITSET);
}

} // namespace

bool WaitUntilSleepingInFutex(pid_t process, pid_t thread) {
    const std::string path =
        "/proc/" + std::to_string(process) + "/task/" + std::to_string(thread) + "/syscall";
    const auto giveUp = std::chrono::steady_clock::now() + WithTimeFactor(std::chrono::seconds(10));
    while (std::chrono::steady_clock::now() < giveUp) {
        std::ifstream file(path);
        if (IsSharedFutexSleep(file)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}
