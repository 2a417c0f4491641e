#pragma once

#include "platform/dialogs/MessageBoxRequest.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Modal message boxes with the Win32 style and answer values.
//
// ShowMessageBox decides how a box reaches the user, in this order:
// 1. LARKWHEEL_MSGBOX_LOG=<file> in the environment (tests): one line per box is appended to
//    the file and the default button answers. The line is UTF-8 "caption<TAB>icon<TAB>text" and
//    a line feed; in caption and text a backslash, tab, carriage return and line feed are
//    written as \\, \t, \r and \n, so one box is always one line. The icon is one of "error",
//    "warning", "information", "question" or "none".
// 2. A presenter installed by the program (the GUI shows its boxes through its own toolkit on
//    its UI thread).
// 3. A GTK dialog when a display is available. GTK is loaded only then, so programs that
//    show boxes start on machines without GUI libraries. Boxes are shown on the calling thread,
//    one at a time.
// 4. Otherwise one line "caption: text" on standard error. Nobody is there to answer, so a box
//    with a choice takes the answer that does nothing (UnattendedAnswer), and its line says so.
namespace Platform {

// Shows a modal box and returns the answer of the button that closed it.
MessageBoxAnswer ShowMessageBox(std::u16string_view text, const std::optional<std::u16string>& caption,
                                uint32_t style);

// Shows boxes for the program instead of the built-in dialog (step 2 above). It is called on
// the thread that asks for the box and must return an answer of the request's buttons.
using MessageBoxPresenter = std::function<MessageBoxAnswer(const MessageBoxRequest&)>;

// Installs a presenter and returns the previous one; an empty one restores the built-in dialog.
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter);

// Shows every later box as its one line on standard error and takes its unattended answer, display
// or not: for programs that run unattended, where a dialog would wait for nobody. The test log
// (step 1) still comes first.
void AnswerMessageBoxesOnStandardError();

} // namespace Platform
