/*
 * Derives everything a dialog needs from one request: the caption, text with normalized line ends,
 * the icon, the ordered buttons, and the answers for the default button, an unattended box and a
 * closed box. Each answer method rebuilds the button list from the style's low four bits, so its
 * answer is always one of Buttons().
 */
#include "platform/dialogs/MessageBoxRequest.h"

namespace Platform {

std::u16string MessageBoxRequest::Caption() const {
    return caption ? *caption : u"Error";
}

std::u16string MessageBoxRequest::DisplayText() const {
    std::u16string shown;
    shown.reserve(text.size());
    // A CR LF pair becomes one LF, a lone CR becomes LF, and a lone LF is kept: "a\r\nb\rc" gives
    // "a\nb\nc".
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            shown += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
        } else {
            shown += text[i];
        }
    }
    return shown;
}

MessageBoxIcon MessageBoxRequest::Icon() const {
    // Only bits 0xF0 count; the aliases (MB_ICONHAND, MB_ICONSTOP and so on) share values with the
    // named cases, and 0x50 to 0xF0 give None.
    switch (style & MB_ICONMASK) {
    case MB_ICONERROR:
        return MessageBoxIcon::Error;
    case MB_ICONQUESTION:
        return MessageBoxIcon::Question;
    case MB_ICONWARNING:
        return MessageBoxIcon::Warning;
    case MB_ICONINFORMATION:
        return MessageBoxIcon::Information;
    default:
        return MessageBoxIcon::None;
    }
}

std::vector<MessageBoxAnswer> MessageBoxRequest::Buttons() const {
    // Only the low four bits choose the set, so 0x7 to 0xF show OK alone.
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
        return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default:
        return {IDOK};
    }
}

MessageBoxAnswer MessageBoxRequest::DefaultAnswer() const {
    std::vector<MessageBoxAnswer> buttons = Buttons();
    // Bits 0xF00 shifted by 8 give a zero-based index. MB_DEFBUTTON2 (0x100) gives 1, the second
    // button; MB_DEFBUTTON3 with MB_YESNO gives 2, past both buttons, so Yes. Buttons() never
    // returns an empty list, so front() is valid.
    size_t index = (style & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

MessageBoxAnswer MessageBoxRequest::UnattendedAnswer() const {
    std::vector<MessageBoxAnswer> buttons = Buttons();
    // Cancel is searched across all buttons before No, so MB_YESNOCANCEL gives Cancel.
    for (MessageBoxAnswer harmless : {IDCANCEL, IDNO}) {
        for (MessageBoxAnswer button : buttons) {
            if (button == harmless) {
                return button;
            }
        }
    }
    return buttons.front();
}

std::optional<MessageBoxAnswer> MessageBoxRequest::CloseAnswer() const {
    std::vector<MessageBoxAnswer> buttons = Buttons();
    for (MessageBoxAnswer button : buttons) {
        if (button == IDCANCEL) {
            return IDCANCEL;
        }
    }
    // Only the OK-alone set has a single button, so MB_YESNO and MB_ABORTRETRYIGNORE give nullopt.
    if (buttons.size() == 1) {
        return buttons.front();
    }
    return std::nullopt;
}

const char* MessageBoxIconName(MessageBoxIcon icon) {
    switch (icon) {
    case MessageBoxIcon::Error:
        return "error";
    case MessageBoxIcon::Question:
        return "question";
    case MessageBoxIcon::Warning:
        return "warning";
    case MessageBoxIcon::Information:
        return "information";
    case MessageBoxIcon::None:
        // Breaks out so that None and any value outside the enum share the "none" return.
        break;
    }
    return "none";
}

} // namespace Platform
