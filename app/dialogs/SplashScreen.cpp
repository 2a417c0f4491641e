#include "app/dialogs/SplashScreen.h"

#include "app/dialogs/SplashPosition.h"

#include <wx/splash.h>

wxSplashScreen* ShowSplashScreen(const wxBitmap& picture, const std::optional<wxRect>& framePlacement) {
    // wxSplashScreen hands a position given to it to its inner picture window, which would then sit
    // off the corner of a window left at the screen's corner: the window is made at the corner and
    // moved as a whole, before anything is drawn.
    auto* splash = new wxSplashScreen(picture, wxSPLASH_NO_CENTRE | wxSPLASH_NO_TIMEOUT, 0, nullptr, wxID_ANY,
                                      wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFRAME_NO_TASKBAR);
    splash->Move(SplashPosition(SplashScreenArea(framePlacement), splash->GetSize()));
    splash->SetTitle("Larkwheel");
    splash->Update();
    return splash;
}
