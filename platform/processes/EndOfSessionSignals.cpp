#include "platform/processes/EndOfSessionSignals.h"

#include "platform/system/LastError.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The pipe's writing end for the handler; -1 while no listener is installed.
std::atomic<int> signalPipe{-1};

// Only what is safe in a signal handler: one write, errno kept for the code it interrupted.
void WriteSignal(int signal) {
    const int saved = errno;
    const int pipe = signalPipe.load();
    if (pipe >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = write(pipe, &number, 1);
    }
    errno = saved;
}

} // namespace

std::unique_ptr<EndOfSessionSignals> EndOfSessionSignals::Install() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        SetLastErrorFromErrno();
        return nullptr;
    }
    std::unique_ptr<EndOfSessionSignals> listener(new EndOfSessionSignals(ends[0], ends[1]));
    signalPipe.store(ends[1]);
    struct sigaction action {};
    action.sa_handler = WriteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // system calls the signal interrupts go on
    for (int signal : kSignals) {
        sigaction(signal, &action, nullptr);
    }
    return listener;
}

EndOfSessionSignals::~EndOfSessionSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) {
        sigaction(signal, &action, nullptr);
    }
    signalPipe.store(-1);
    close(writeEnd_);
    close(readEnd_);
}

int EndOfSessionSignals::Take() {
    unsigned char number = 0;
    ssize_t got;
    while ((got = read(readEnd_, &number, 1)) < 0 && errno == EINTR) {
    }
    return got == 1 ? number : 0;
}

} // namespace Platform
