#include "platform/processes/ParentDeath.h"

#include "platform/processes/Descendants.h"

#include <csignal>
#include <pthread.h>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>

namespace Platform {

namespace {

// The signal the kernel sends when the parent ends: one that nothing else here uses, so that an
// abort's SIGTERM keeps its own meaning.
constexpr int kParentEndedSignal = SIGHUP;

[[noreturn]] void EndWithDescendants(int signal) {
    EndDescendants();
    ::_exit(128 + signal);
}

} // namespace

ProcessId CurrentProcessId() {
    return ::getpid();
}

void EndWithDescendantsOnTerminateOrParentEnd(ProcessId parent) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, kParentEndedSignal);
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    if (parent > 0) {
        ::prctl(PR_SET_PDEATHSIG, kParentEndedSignal);
        // The parent may have ended before the watch was set; then the signal never comes.
        if (::getppid() != parent) {
            EndWithDescendants(kParentEndedSignal);
        }
    }
    std::thread([signals] {
        int signal = 0;
        while (::sigwait(&signals, &signal) != 0) {
        }
        EndWithDescendants(signal);
    }).detach();
}

} // namespace Platform
