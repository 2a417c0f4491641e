#pragma once

#include "platform/Process.h"

// A child program that must not outlive the process that started it.
namespace Platform {

// This process's id.
ProcessId CurrentProcessId();

// Makes the calling process lead a process group of its own (unless it does already) and end that
// whole group (itself and every program it started) when its parent ends. The kernel signals the process when the thread that started it ends, so
// the parent starts it from a thread that lives as long as the parent. When the parent is no
// longer `expectedParent` at the time of the call (it ended before the watch was set), the group
// ends at once.
void EndProcessGroupWithParent(ProcessId expectedParent);

} // namespace Platform
