#include "app/dialogs/SplashScreen.h"

#include "app/dialogs/SplashPosition.h"

#include <wx/splash.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <memory>

namespace {

constexpr int kLongestPaintWaitMs = 1000;

} // namespace

wxWeakRef<wxSplashScreen> ShowSplashScreen(const wxBitmap& picture,
                                           const std::optional<wxRect>& framePlacement) {
    // wxSplashScreen hands a position given to it to its inner picture window, which would then sit
    // off the corner of a window left at the screen's corner: the window is made at the corner and
    // moved as a whole, before anything is drawn.
    auto* splash = new wxSplashScreen(picture, wxSPLASH_NO_CENTRE | wxSPLASH_NO_TIMEOUT, 0, nullptr, wxID_ANY,
                                      wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFRAME_NO_TASKBAR);
    splash->Move(SplashPosition(SplashScreenArea(framePlacement), splash->GetSize()));
    splash->SetTitle("Larkwheel");
    // The window manager maps the window a round trip or two later and only then asks for it to be
    // drawn, while start-up keeps the UI thread busy from here on: without waiting, the splash
    // stays an empty rectangle. Events are handled until the picture has been drawn once (for a
    // short while at most).
    auto painted = std::make_shared<bool>(false);
    splash->GetSplashWindow()->Bind(wxEVT_PAINT, [painted](wxPaintEvent& event) {
        *painted = true;
        event.Skip();
    });
    wxWeakRef<wxSplashScreen> shown(splash);
    const wxLongLong deadline = wxGetLocalTimeMillis() + kLongestPaintWaitMs;
    while (shown && !*painted && wxGetLocalTimeMillis() < deadline) {
        wxYield();
        wxMilliSleep(5);
    }
    return shown;
}
