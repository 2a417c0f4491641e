#pragma once

#include "platform/processes/Process.h"

// A child program that must not outlive the process that started it, nor leave anything behind.
namespace Platform {

// This process's id.
ProcessId CurrentProcessId();

// Ends every descendant of this process (EndDescendants) and then the process itself, with exit
// code 128 + the signal, when it is asked to end (SIGTERM) or, given a `parent` above 0, when that
// parent ends (PR_SET_PDEATHSIG; a parent that ended before the watch was set is noticed through
// getppid() at once). The kernel signals the process when the thread that started it ends, so the
// parent starts it from a thread that lives as long as the parent. Both signals are blocked and
// awaited on a thread of their own: call this while the process has one thread, so that every
// later thread inherits the mask (programs it starts get default signal handling back).
void EndWithDescendantsOnTerminateOrParentEnd(ProcessId parent);

} // namespace Platform
