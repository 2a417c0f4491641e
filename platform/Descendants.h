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

// Kills every descendant of this process (SIGKILL) and reaps its children until none is left
// (waitpid answers ECHILD). A descendant that starts a program meanwhile is found at the next look:
// with this process as their subreaper, what a killed process leaves behind becomes its child.
void EndDescendants();

} // namespace Platform
