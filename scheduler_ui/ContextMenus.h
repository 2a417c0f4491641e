#pragma once

#include <wx/menu.h>

#include <memory>

// The popup of a context menu by its id (MenuIds); null for an id without a menu.
std::unique_ptr<wxMenu> CreateContextMenu(int menuId);
