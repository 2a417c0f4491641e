/*
 * Both boxes go to the platform's message box and differ only in the caption passed.
 */
#include "wx_common/MessageBoxes.h"

namespace {

const char16_t* const kApplicationTitle = u"Larkwheel";

} // namespace

Platform::MessageBoxAnswer ShowWindowMessage(std::u16string_view text, uint32_t style) {
    return Platform::ShowMessageBox(text, kApplicationTitle, style);
}

Platform::MessageBoxAnswer ShowPlainMessage(std::u16string_view text, uint32_t style) {
    // Any button set other than OK alone counts as a question and gets the title.
    const bool question = (style & Platform::MB_TYPEMASK) != Platform::MB_OK;
    return Platform::ShowMessageBox(
        text, question ? std::optional<std::u16string>(kApplicationTitle) : std::nullopt, style);
}
