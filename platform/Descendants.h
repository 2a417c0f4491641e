#pragma once

#include "platform/Process.h"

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

} // namespace Platform
