#pragma once

#include <wx/gdicmn.h>

// Where the splash picture goes on the desktop: each coordinate is half the desktop's extent less
// half the picture's, each half rounded toward zero on its own (a 495x297 picture on a 1920x1080
// desktop goes to 713, 392), so it may lie a pixel off the exact centre.
wxPoint SplashPosition(const wxSize& desktop, const wxSize& picture);
