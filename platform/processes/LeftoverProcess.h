#pragma once

#include "platform/processes/Process.h"

#include <chrono>
#include <string>

// Programs left running by an earlier run of this program, found again by their process id.
namespace Platform {

// Whether the process `id` runs with `argument` among the arguments of its command line (as the
// system shows it); false when there is no such process or it has already ended.
bool ProcessRunsWithArgument(ProcessId id, const std::string& argument);

// Ends the process group that `leader` leads (SIGKILL) and waits, at most `limit`, until the leader
// and every other process of the group have ended. Answers whether they ended within the limit.
bool EndProcessGroupAndWait(ProcessId leader, std::chrono::milliseconds limit);

} // namespace Platform
