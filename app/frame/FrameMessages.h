#pragma once

#include "scheduler_ui/controls/WindowMessages.h"
#include "wx_common/LiveWindows.h"

// The messages the main frame takes from other threads (LiveWindows.h): the front end's loading
// messages (WindowMessages.h), and this one of its own.
namespace FrameMessages {

// A list that loads the jobs, to the main frame: 1 before a load, 0 after it.
constexpr int kLoadingJobs = LiveWindows::kUser + 103;

} // namespace FrameMessages
