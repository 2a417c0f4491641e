/*
 * Opens an address clicked in a script. OpenLink decides from the scheme whether the user must
 * confirm, then passes the address to a replaceable launcher or, when none is set, to the
 * platform's desktop opener. A failed open is reported in a message box. The launcher lives in a
 * function-local static that SetLinkLauncher swaps.
 */
#include "app/editor/LinkOpening.h"

#include "helpers/ErrorText.h"
#include "helpers/TextConversion.h"
#include "interpreter/TextCase.h"
#include "platform/processes/ProcessShellOpen.h"
#include "wx_common/MessageBoxes.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

std::u16string LowerScheme(std::u16string_view address) {
    size_t colon = address.find(u':');
    std::u16string scheme(address.substr(0, colon == std::u16string_view::npos ? 0 : colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), Larkwheel::ToLowerAscii);
    return scheme;
}

// The program's own door to the desktop's opener, which examines the opener before it starts it
// (wx's would start whatever xdg-open comes first on the PATH).
void OpenWithTheDesktop(const std::u16string& address) {
    std::string refusal;
    if (!Platform::OpenWithDesktopOpener(Larkwheel::Helper::WideToUtf8(address), refusal)) {
        // The opener's own refusal text is preferred, with a period added; an empty refusal falls
        // back to the last system error text.
        const std::u16string reason = refusal.empty() ? Larkwheel::Helper::GetLastErrorText()
                                                      : Larkwheel::Helper::Utf8ToWide(refusal) + u".";
        ShowWindowMessage(u"The address could not be opened: " + reason,
                          Platform::MB_OK | Platform::MB_ICONERROR);
    }
}

LinkLauncher& Launcher() {
    // Created empty on first use; an empty function means the desktop opener is used.
    static LinkLauncher launcher;
    return launcher;
}

} // namespace

bool OpensWithoutAsking(std::u16string_view address) {
    // Only exact scheme matches open directly, so "httpx" still asks.
    static const std::array<std::u16string_view, 4> kDirect{u"http", u"https", u"ftp", u"mailto"};
    std::u16string scheme = LowerScheme(address);
    return std::find(kDirect.begin(), kDirect.end(), scheme) != kDirect.end();
}

void OpenLink(const std::u16string& address) {
    // No is the default button, and any answer other than Yes cancels the open.
    if (!OpensWithoutAsking(address) && ShowWindowMessage(u"Do you want to open this address?\n\n" + address,
                                                          Platform::MB_YESNO | Platform::MB_ICONWARNING |
                                                              Platform::MB_DEFBUTTON2) != Platform::IDYES) {
        return;
    }
    if (Launcher()) {
        Launcher()(address);
    } else {
        OpenWithTheDesktop(address);
    }
}

LinkLauncher SetLinkLauncher(LinkLauncher launcher) {
    // Returns the previous launcher so a caller can restore it later.
    return std::exchange(Launcher(), std::move(launcher));
}
