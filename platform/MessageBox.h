#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Style bits: one button set, one icon and one default button, or-ed together.
enum MessageBoxStyle : uint32_t {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_CANCELTRYCONTINUE = 0x6,
    MB_TYPEMASK = 0xF,

    MB_ICONERROR = 0x10,
    MB_ICONHAND = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONASTERISK = 0x40,
    MB_ICONMASK = 0xF0,

    MB_DEFBUTTON1 = 0x000,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_DEFBUTTON4 = 0x300,
    MB_DEFMASK = 0xF00,
};

// The button that closed a box.
enum MessageBoxAnswer : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
    IDTRYAGAIN = 10,
    IDCONTINUE = 11,
};

enum class MessageBoxIcon { None, Error, Question, Warning, Information };

// One box to show. Caption and text end at their first NUL, as the C strings of the original
// interface did.
struct MessageBoxRequest {
    std::u16string text;
    std::optional<std::u16string> caption; // none: the system's default caption, "Error"
    uint32_t style = MB_OK;

    // The caption shown: the given one (even when empty), else "Error".
    std::u16string Caption() const;
    // The text as a dialog shows it: a CR LF (the line end of Windows texts, system error texts
    // among them) is one line break, as is a CR or an LF alone.
    std::u16string DisplayText() const;
    MessageBoxIcon Icon() const;
    // The answers of the buttons, left to right. An unknown button set shows OK alone.
    std::vector<MessageBoxAnswer> Buttons() const;
    // The answer of the default button; a default past the last button falls back to the first.
    MessageBoxAnswer DefaultAnswer() const;
    // The answer when nobody can be asked: the one that does nothing. Cancel when the box has it,
    // else No, else its first button (OK for an OK box).
    MessageBoxAnswer UnattendedAnswer() const;
    // The answer when the user closes the box without a button (Escape, the close button):
    // Cancel when the box has one, OK for an OK box, none when the box cannot be closed so.
    std::optional<MessageBoxAnswer> CloseAnswer() const;
};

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

// The icon's name in the test log.
const char* MessageBoxIconName(MessageBoxIcon icon);

} // namespace Platform
