#pragma once

#include <cstdint>

// Synchronous hardware faults turned into the structured-exception codes of the original platform.
//
// RunCatchingFaults runs a call on the calling thread. When the call itself faults (a SIGSEGV, SIGBUS,
// SIGFPE or SIGILL raised by the instruction it executes), control returns to RunCatchingFaults, which
// answers the fault's code; the caller decides what to throw. C++ exceptions pass through unchanged.
//
// What a caller must know:
// - The frames between the fault and the guard are abandoned, not unwound: their destructors do not
//   run and a lock they held stays held. The guard is meant for calls that the program can give up
//   on, as the original platform's translated hardware faults were.
// - Only the thread that runs the guard is covered. A fault on any other thread, a fault outside every
//   guard and a fault signal sent by kill() or raise() take the path they took before the guard
//   existed: the handler that was installed before, or the default action, which ends the process.
// - Guards nest; the innermost one catches.
// - Each guarded thread gets an alternate signal stack, so a stack overflow is caught as well.
namespace Platform {

enum FaultCode : uint32_t {
    kFaultAccessViolation = 0xC0000005,
    kFaultIllegalInstruction = 0xC000001D,
    kFaultFloatDivideByZero = 0xC000008E,
    kFaultFloatInexactResult = 0xC000008F,
    kFaultFloatInvalidOperation = 0xC0000090,
    kFaultFloatOverflow = 0xC0000091,
    kFaultFloatUnderflow = 0xC0000093,
    kFaultIntegerDivideByZero = 0xC0000094,
    kFaultIntegerOverflow = 0xC0000095,
    kFaultStackOverflow = 0xC00000FD,
};

// Runs call(context); 0 when it returned, otherwise the FaultCode of the fault that ended it.
uint32_t RunCatchingFaults(void (*call)(void*), void* context);

} // namespace Platform
