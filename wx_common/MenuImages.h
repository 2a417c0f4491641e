#pragma once

#include <wx/bitmap.h>
#include <wx/menu.h>

#include <map>

// The pictures that menu items show beside their texts, by command. Every menu of the program
// takes them from the one set the program installs at start-up: the main menu and the context
// menus show the same picture for the same command.
namespace MenuImages {

// Replaces the pictures by these, by command id.
void Install(std::map<int, wxBitmap> images);
// The command's picture; an invalid bitmap for a command without one.
wxBitmap Of(int command);
// Appends an item with its command's picture. The picture is set before the item joins the menu,
// since GTK builds an item's widget with or without an image when it is appended.
wxMenuItem* Append(wxMenu* menu, int id, const wxString& text, const wxString& help = wxString(),
                   wxItemKind kind = wxITEM_NORMAL);

} // namespace MenuImages
