#pragma once

#include "platform/processes/Process.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The programs a process started and those they started in turn, whatever session or process group
// they moved to.
namespace Platform {

// Makes this process the reaper of its orphaned descendants (PR_SET_CHILD_SUBREAPER): a program that
// leaves children behind (a daemon that forks and ends, `setsid -f`) hands them to this process
// instead of to init, so they stay its descendants.
bool BecomeSubreaper();

// The ids of the living processes that descend from `ancestor`, found through the parent ids that
// /proc shows (so in any session or process group); parents come before their children.
std::vector<ProcessId> FindDescendants(ProcessId ancestor);

// Kills every descendant of this process (SIGKILL) and reaps its children until none is left. It
// looks at /proc again until then: a descendant that starts a program meanwhile, and what a killed
// process leaves behind (a child of this process, its subreaper), are found at the next look, also
// while another thread of this process reaps or starts programs of its own.
void EndDescendants();

// When the process started, in the system's clock ticks since boot (also while it is an ended child
// not yet reaped); nothing when there is no such process.
std::optional<std::uint64_t> ProcessStartTicks(ProcessId id);

// Ends the orphans that the end of `endedChild`, a child of this process that has ended and is not
// yet reaped, handed to this process as their subreaper (BecomeSubreaper): every child of this
// process that started no earlier than `endedChild` and that `startedHere` does not claim as one
// this process started itself, with all its descendants, is killed (SIGKILL) and reaped. It looks
// again until none is left: what a killed orphan leaves behind is handed over in turn. The caller
// makes sure that no child that `startedHere` claims is started or reaped meanwhile.
void EndOrphansOf(ProcessId endedChild, const std::function<bool(ProcessId)>& startedHere);

} // namespace Platform
