#pragma once

// Real hardware faults for the tests of the fault guard. The sanitizers would report these
// operations themselves, so they are kept away from them; values come through volatile variables
// and results go to one, so that the compiler can neither see the fault coming nor drop it.
namespace Faults {

#define LARKWHEEL_FAULT_FUNCTION __attribute__((noinline, no_sanitize("undefined", "address")))

inline volatile int sink = 0;

LARKWHEEL_FAULT_FUNCTION inline void ReadNullPointer() {
    int* volatile pointer = nullptr;
    sink = *pointer;
}

LARKWHEEL_FAULT_FUNCTION inline void DivideByZero() {
    volatile int numerator = 7;
    volatile int zero = 0;
    sink = numerator / zero;
}

LARKWHEEL_FAULT_FUNCTION inline void ExecuteIllegalInstruction() {
    __builtin_trap();
}

// Recurses until the stack is gone; the never-true depth test keeps the recursion finite for the compiler.
LARKWHEEL_FAULT_FUNCTION inline int ExhaustStack(volatile unsigned long depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth == ~0UL) {
        return frame[0];
    }
    return ExhaustStack(depth + 1) + frame[0];
}

#undef LARKWHEEL_FAULT_FUNCTION

} // namespace Faults
