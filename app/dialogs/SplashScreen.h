#pragma once

#include <wx/gdicmn.h>
#include <wx/splash.h>
#include <wx/weakref.h>

#include <optional>

class wxBitmap;

// The borderless window that shows the product picture while the program starts, centred on the
// screen the main window will appear on (`framePlacement`: the main window's saved placement, if
// any). The picture is on the screen when it returns; the caller destroys it. The window closes
// itself on a click or a key, at once or at any later time, so it is handed out as a weak reference,
// which is null once the window is gone.
wxWeakRef<wxSplashScreen> ShowSplashScreen(const wxBitmap& picture,
                                           const std::optional<wxRect>& framePlacement);
