#include "platform/processes/FaultGuard.h"

#include <algorithm>
#include <mutex>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>

namespace Platform {

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// A fault this close below the lowest usable stack address (guard pages, the kernel's stack guard
// gap) or a little above it is the stack running out.
constexpr uintptr_t kStackGapBelow = 2 * 1024 * 1024;
constexpr uintptr_t kStackSlackAbove = 64 * 1024;

constexpr size_t kMinimumAltStackSize = 64 * 1024;

struct GuardFrame {
    sigjmp_buf resume;
    GuardFrame* outer = nullptr;
    volatile uint32_t faultCode = 0; // written by the signal handler right before it jumps back
    volatile int signal = 0;         // the signal that jumped back, blocked while its handler ran
};

// Read by the signal handler, so plain values in static TLS: reading them is async-signal-safe.
__attribute__((tls_model("initial-exec"))) thread_local GuardFrame* tInnermostGuard = nullptr;
__attribute__((tls_model("initial-exec"))) thread_local uintptr_t tStackLow = 0;
thread_local bool tThreadPrepared = false;

// The dispositions that were in place before ours; a fault we do not catch goes there.
struct sigaction gPreviousActions[NSIG];
std::once_flag gHandlersInstalled;

// The alternate signal stack this thread got from us, if any; given back when the thread ends.
class AltStack {
public:
    AltStack() = default;
    AltStack(const AltStack&) = delete;
    AltStack& operator=(const AltStack&) = delete;
    ~AltStack() {
        if (memory_ == nullptr) {
            return;
        }
        stack_t current{};
        if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == memory_) {
            stack_t disable{};
            disable.ss_flags = SS_DISABLE;
            sigaltstack(&disable, nullptr);
        }
        munmap(memory_, size_);
    }

    void EnsureInstalled() {
        stack_t current{};
        if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) {
            return; // someone (a sanitizer runtime, for one) gave this thread a stack already
        }
        size_t size = std::max(static_cast<size_t>(SIGSTKSZ), kMinimumAltStackSize);
        void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            return; // ordinary faults are still caught; only a stack overflow would not be
        }
        stack_t stack{};
        stack.ss_sp = memory;
        stack.ss_size = size;
        if (sigaltstack(&stack, nullptr) != 0) {
            munmap(memory, size);
            return;
        }
        memory_ = memory;
        size_ = size;
    }

private:
    void* memory_ = nullptr;
    size_t size_ = 0;
};
thread_local AltStack tAltStack;

// A fault signal raised by the faulting instruction itself, as opposed to one sent by kill() or raise().
bool IsSynchronous(const siginfo_t* info) {
    return info->si_code > 0;
}

bool IsStackExhaustion(const siginfo_t* info) {
    auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    return tStackLow != 0 && address + kStackGapBelow >= tStackLow && address < tStackLow + kStackSlackAbove;
}

uint32_t FloatFaultCode(int code) {
    switch (code) {
    case FPE_INTDIV:
        return kFaultIntegerDivideByZero;
    case FPE_INTOVF:
        return kFaultIntegerOverflow;
    case FPE_FLTDIV:
        return kFaultFloatDivideByZero;
    case FPE_FLTOVF:
        return kFaultFloatOverflow;
    case FPE_FLTUND:
        return kFaultFloatUnderflow;
    case FPE_FLTRES:
        return kFaultFloatInexactResult;
    default:
        return kFaultFloatInvalidOperation;
    }
}

uint32_t FaultCodeOf(int signal, const siginfo_t* info) {
    switch (signal) {
    case SIGFPE:
        return FloatFaultCode(info->si_code);
    case SIGILL:
        return kFaultIllegalInstruction;
    case SIGSEGV:
        return IsStackExhaustion(info) ? kFaultStackOverflow : kFaultAccessViolation;
    default:
        return kFaultAccessViolation;
    }
}

// Hands a fault we do not catch to whatever would have handled it without us.
void ForwardToPrevious(int signal, siginfo_t* info, void* context) {
    const struct sigaction& previous = gPreviousActions[signal];
    if (previous.sa_flags & SA_SIGINFO) {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler == SIG_IGN && !IsSynchronous(info)) {
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
        return;
    }
    // The default action: a faulting instruction runs again on return and ends the process as it
    // would have without us; a sent signal is raised again and arrives once this handler returns.
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    sigaction(signal, &defaults, nullptr);
    if (!IsSynchronous(info)) {
        raise(signal);
    }
}

void OnFaultSignal(int signal, siginfo_t* info, void* context) {
    GuardFrame* guard = tInnermostGuard;
    if (guard == nullptr || !IsSynchronous(info)) {
        ForwardToPrevious(signal, info, context);
        return;
    }
    tInnermostGuard = guard->outer;
    guard->faultCode = FaultCodeOf(signal, info);
    guard->signal = signal;
    siglongjmp(guard->resume, 1);
}

void InstallHandlers() {
    for (int signal : kFaultSignals) {
        sigaction(signal, nullptr, &gPreviousActions[signal]);
    }
    for (int signal : kFaultSignals) {
        struct sigaction action {};
        action.sa_sigaction = OnFaultSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

uintptr_t LowestStackAddress() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) {
        return 0;
    }
    void* address = nullptr;
    size_t size = 0;
    int result = pthread_attr_getstack(&attributes, &address, &size);
    pthread_attr_destroy(&attributes);
    return result == 0 ? reinterpret_cast<uintptr_t>(address) : 0;
}

void PrepareThread() {
    // A prepared thread has seen the handlers installed: a guard per call costs one test.
    if (tThreadPrepared) {
        return;
    }
    std::call_once(gHandlersInstalled, InstallHandlers);
    tAltStack.EnsureInstalled();
    tStackLow = LowestStackAddress();
    tThreadPrepared = true;
}

// The handler's mask adds only the signal it handles (its own mask is empty), so unblocking that
// signal after a jump back gives the mask the guard began with. Saving the mask at every guard
// instead would cost a system call per guarded call, and every built-in function call is one.
void UnblockAfterJump(int signal) {
    sigset_t handled;
    sigemptyset(&handled);
    sigaddset(&handled, signal);
    pthread_sigmask(SIG_UNBLOCK, &handled, nullptr);
}

// Puts the enclosing guard back as the innermost one, however the guarded call ends.
class InnermostGuardRestorer {
public:
    explicit InnermostGuardRestorer(GuardFrame* outer) : outer_(outer) {}
    ~InnermostGuardRestorer() { tInnermostGuard = outer_; }
    InnermostGuardRestorer(const InnermostGuardRestorer&) = delete;
    InnermostGuardRestorer& operator=(const InnermostGuardRestorer&) = delete;

private:
    GuardFrame* const outer_;
};

} // namespace

uint32_t RunCatchingFaults(void (*call)(void*), void* context) {
    PrepareThread();
    // Between sigsetjmp and a jump back only the volatile faultCode of this frame changes.
    GuardFrame guard;
    guard.outer = tInnermostGuard;
    InnermostGuardRestorer restorer(guard.outer);
    if (sigsetjmp(guard.resume, 0) == 0) { // 0: no mask saved; see UnblockAfterJump
        tInnermostGuard = &guard;
        call(context);
        return 0;
    }
    UnblockAfterJump(guard.signal);
    return guard.faultCode;
}

} // namespace Platform
