#include "platform/ParentDeath.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace Platform {

namespace {

// The signal the kernel sends when the parent ends: one that nothing else here uses, so that an
// abort's SIGTERM keeps its own meaning.
constexpr int kParentEndedSignal = SIGHUP;

void EndOwnGroup(int) {
    ::kill(0, SIGKILL);
}

} // namespace

ProcessId CurrentProcessId() {
    return ::getpid();
}

void EndProcessGroupWithParent(ProcessId expectedParent) {
    // The group to end is this process's own, never the one of whoever started it (a leader
    // already is one; for anyone else this makes a new group).
    ::setpgid(0, 0);
    struct sigaction action {};
    action.sa_handler = EndOwnGroup;
    sigemptyset(&action.sa_mask);
    ::sigaction(kParentEndedSignal, &action, nullptr);
    ::prctl(PR_SET_PDEATHSIG, kParentEndedSignal);
    // The parent may have ended before the watch was set; then the signal never comes.
    if (::getppid() != expectedParent) {
        EndOwnGroup(kParentEndedSignal);
    }
}

} // namespace Platform
