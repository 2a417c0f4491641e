/*
 * SplashScreenArea picks the rectangle of a display, and SplashPosition centres the picture's size
 * within that rectangle.
 */
#include "app/dialogs/SplashPosition.h"

#include <wx/display.h>

wxPoint SplashPosition(const wxRect& screen, const wxSize& picture) {
    return wxPoint(screen.x + screen.width / 2 - picture.x / 2, screen.y + screen.height / 2 - picture.y / 2);
}

wxRect SplashScreenArea(const std::optional<wxRect>& framePlacement) {
    int index = framePlacement
                    ? wxDisplay::GetFromPoint(framePlacement->GetPosition() + framePlacement->GetSize() / 2)
                    : wxNOT_FOUND;
    // An unknown point, or no placement at all, falls back to display 0.
    return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetGeometry();
}
