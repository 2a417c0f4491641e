#pragma once

#include <wx/toplevel.h>
#include <wx/window.h>

#include <gtk/gtk.h>

// Whether the X server shows the window's top-level window, so that a real click at the window's
// place reaches it. wxWidgets' IsShownOnScreen says only that the program showed it: the server maps
// it once GTK's request reaches it, and on a desktop the window manager first places it; GTK learns
// of the map from the server's event.
inline bool IsMappedByTheServer(wxWindow& window) {
    wxWindow* top = wxGetTopLevelParent(&window);
    GdkWindow* shown = top != nullptr ? gtk_widget_get_window(top->GetHandle()) : nullptr;
    return shown != nullptr && (gdk_window_get_state(shown) & GDK_WINDOW_STATE_WITHDRAWN) == 0;
}
