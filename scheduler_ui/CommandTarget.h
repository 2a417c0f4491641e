#pragma once

#include <wx/window.h>

// Whether the window with the keyboard focus is the window or one of its descendants: the views
// take the commands of the frame's menu and toolbar only then, so that the same commands reach
// the panes and the frame otherwise.
inline bool HasFocusWithin(const wxWindow* window) {
    for (const wxWindow* focus = wxWindow::FindFocus(); focus != nullptr; focus = focus->GetParent()) {
        if (focus == window) {
            return true;
        }
    }
    return false;
}
