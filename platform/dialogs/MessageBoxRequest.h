#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a message box shows and which answers it can give, with the Win32 style and answer values:
// what the box's callers, its test log and each way of showing it (MessageBox.h) share.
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

// The icon's name in the test log.
const char* MessageBoxIconName(MessageBoxIcon icon);

} // namespace Platform
