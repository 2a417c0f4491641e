#pragma once

#include <cstdint>

// How a long-running program hears that it should end (SIGTERM from systemd or kill, SIGINT from
// a terminal, SIGHUP when its session ends).
namespace Platform {

// Holds the termination signals back for the calling thread and every thread it starts later, so
// that they reach the program only through WaitForTerminationSignal. Call it first in main.
void HoldTerminationSignals();

// Waits up to timeoutMs for a held termination signal; true when one arrived.
bool WaitForTerminationSignal(uint32_t timeoutMs);

} // namespace Platform
