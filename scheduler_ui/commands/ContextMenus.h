#pragma once

#include <wx/menu.h>

#include <memory>

// The popup of a context menu by its id (MenuIds); null for an id without a menu.
std::unique_ptr<wxMenu> CreateContextMenu(int menuId);

class wxWindow;

// Shows the context menu at a screen position (wxDefaultPosition: at the mouse) over the owner,
// whose update handlers enable its items first, by the same rules as the frame's menus, and to
// which its commands go. False for an id without a menu.
bool ShowContextMenu(wxWindow& owner, int menuId, const wxPoint& screenPosition);
