#pragma once

#include <wx/gdicmn.h>

#include <optional>

class wxBitmap;
class wxSplashScreen;

// The borderless window that shows the product picture while the program starts, centred on the
// screen the main window will appear on (`framePlacement`: the main window's saved placement, if
// any). The picture is on the screen when it returns; the caller destroys it.
wxSplashScreen* ShowSplashScreen(const wxBitmap& picture, const std::optional<wxRect>& framePlacement);
