#include "app/editor/LinkOpening.h"

#include "interpreter/TextCase.h"
#include "wx_common/MessageBoxes.h"
#include "wx_common/WxText.h"

#include <wx/utils.h>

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

LinkLauncher& Launcher() {
    static LinkLauncher launcher;
    return launcher;
}

} // namespace

bool OpensWithoutAsking(std::u16string_view address) {
    static const std::array<std::u16string_view, 4> kDirect{u"http", u"https", u"ftp", u"mailto"};
    std::u16string scheme = LowerScheme(address);
    return std::find(kDirect.begin(), kDirect.end(), scheme) != kDirect.end();
}

void OpenLink(const std::u16string& address) {
    if (!OpensWithoutAsking(address) && ShowWindowMessage(u"Do you want to open this address?\n\n" + address,
                                                          Platform::MB_YESNO | Platform::MB_ICONWARNING |
                                                              Platform::MB_DEFBUTTON2) != Platform::IDYES) {
        return;
    }
    if (Launcher()) {
        Launcher()(address);
    } else {
        wxLaunchDefaultBrowser(ToWx(address));
    }
}

LinkLauncher SetLinkLauncher(LinkLauncher launcher) {
    return std::exchange(Launcher(), std::move(launcher));
}
