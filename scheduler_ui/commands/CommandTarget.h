#pragma once

#include "scheduler_ui/commands/CommandIds.h"

#include <wx/event.h>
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

// The command of a key that the Edit menu shows on Delete and Properties ("&Delete\tDel",
// "&Properties...\tAlt+Enter"), 0 for other keys. The scheduler's lists and trees act on these
// keys themselves; they are no frame accelerators, so the script editor keeps its own Del.
inline int EditMenuKeyCommand(const wxKeyEvent& key) {
    if (key.GetKeyCode() == WXK_DELETE && key.GetModifiers() == wxMOD_NONE) {
        return CommandIds::kDelete;
    }
    if ((key.GetKeyCode() == WXK_RETURN || key.GetKeyCode() == WXK_NUMPAD_ENTER) &&
        key.GetModifiers() == wxMOD_ALT) {
        return CommandIds::kProperties;
    }
    return 0;
}

// Runs the command of an Edit-menu key when the owner's update handler enables it; false for any
// other key (the caller lets it through).
template <typename Enable, typename Run>
bool RunEditMenuKey(const wxKeyEvent& key, Enable enable, Run run) {
    const int command = EditMenuKeyCommand(key);
    if (command == 0) {
        return false;
    }
    wxUpdateUIEvent enabled(command);
    enable(enabled);
    if (enabled.GetEnabled()) {
        run(command);
    }
    return true;
}
