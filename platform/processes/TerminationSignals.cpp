/*
 * Blocks SIGTERM, SIGINT and SIGHUP in the calling thread's signal mask, which threads created
 * afterwards inherit. A thread then takes one of these signals synchronously with sigtimedwait
 * instead of through a handler.
 */
#include "platform/processes/TerminationSignals.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <pthread.h>

namespace Platform {

namespace {

sigset_t TerminationSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    return signals;
}

} // namespace

void HoldTerminationSignals() {
    sigset_t signals = TerminationSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

bool WaitForTerminationSignal(uint32_t timeoutMs) {
    sigset_t signals = TerminationSignals();
    // Splits milliseconds into seconds and nanoseconds; for example 2500 ms gives 2 s and
    // 500000000 ns.
    timespec timeout{static_cast<time_t>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000) * 1000000L};
    int result;
    do {
        result = sigtimedwait(&signals, nullptr, &timeout);
    } while (result < 0 && errno == EINTR);
    // sigtimedwait returns the signal's number on success and -1 on timeout, so only a positive
    // result means a signal arrived.
    return result > 0;
}

} // namespace Platform
