#pragma once

#include "platform/dialogs/MessageBox.h"

#include <cstdint>
#include <string_view>

// The two kinds of message box of the program's windows.

// A box of one of the program's windows: its caption is the application title, "Larkwheel".
Platform::MessageBoxAnswer ShowWindowMessage(std::u16string_view text, uint32_t style);
// A plain box without owner and caption of its own. A report carries the system's default caption
// ("Error"); a question (any buttons beyond OK) carries the application title instead, since
// "Error" above a question such as "Are you sure you want to delete ...?" misleads.
Platform::MessageBoxAnswer ShowPlainMessage(std::u16string_view text, uint32_t style);
