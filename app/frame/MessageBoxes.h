#pragma once

#include "platform/MessageBox.h"

#include <string_view>

// The message boxes of the program. Every box goes through the platform's ShowMessageBox, so the
// test log (LARKWHEEL_MSGBOX_LOG) sees the program's boxes as it sees the scripts' boxes.

// A box of one of the program's windows: the caption is the application title, "Larkwheel".
Platform::MessageBoxAnswer AppMessageBox(std::u16string_view text, uint32_t style);
// A box without owner and caption of its own: the system's default caption.
Platform::MessageBoxAnswer SystemMessageBox(std::u16string_view text, uint32_t style);

// Shows every box of the process as a dialog of the UI thread. A box asked for on another thread
// (a script's Message functions on a script worker) is handed to the UI thread, and the asking
// thread waits for the answer. Installed at start-up; removed at exit, when boxes still waiting
// get their default answer.
void InstallUiMessageBoxes();
void UninstallUiMessageBoxes();
