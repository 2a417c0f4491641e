#pragma once

#include "platform/dialogs/MessageBoxRequest.h"

#include <optional>

namespace Platform {

// Shows the box as a GTK dialog on the calling thread and waits for the answer. GTK is loaded
// at the first box; nullopt when no display is set, GTK 3 is not installed or the display
// cannot be opened (then GTK is not tried again).
std::optional<MessageBoxAnswer> ShowGtkMessageBox(const MessageBoxRequest& request);

} // namespace Platform
