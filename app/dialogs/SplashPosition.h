#pragma once

#include <wx/gdicmn.h>

#include <optional>

// Where the splash picture goes: centred on the screen, each coordinate half the screen's extent
// less half the picture's, each half rounded toward zero on its own (a 495x297 picture on a
// 1920x1080 screen goes to 713, 392), so it may lie a pixel off the exact centre. The screen's
// own origin is added, so that a second screen gets it in its middle too.
wxPoint SplashPosition(const wxRect& screen, const wxSize& picture);

// The screen the main window will appear on: the one that holds the middle of its saved placement,
// else the primary one (where a window without a placement opens).
wxRect SplashScreenArea(const std::optional<wxRect>& framePlacement);
