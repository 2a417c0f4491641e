#pragma once

#include "platform/MessageBox.h"

#include <cstdint>
#include <string_view>

// The two kinds of message box of the front end.

// A box of one of the program's windows: its caption is the application title, "Larkwheel".
Platform::MessageBoxAnswer ShowWindowMessage(std::u16string_view text, uint32_t style);
// A plain box without owner and caption of its own: the system's default caption.
Platform::MessageBoxAnswer ShowPlainMessage(std::u16string_view text, uint32_t style);
