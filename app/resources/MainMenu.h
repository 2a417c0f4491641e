#pragma once

#include <wx/accel.h>

class wxMenuBar;
class wxMenu;

// Menu 128, the main window's menu (script windows use the same one), and accelerator table 128.
//
// The menu texts show their keys ("Run Job\tF5"), but the keys that work are those of the
// accelerator table alone, as on Windows: "&Refresh\tF5" shows F5 while F5 runs the script. The
// table binds the Ctrl+M that "Larkwheel File\tCtrl+M" shows, which Windows left unbound.
wxMenuBar* CreateMainMenuBar();
// Gives the commands of the menu-image strip their pictures in every menu made afterwards.
void InstallMenuImages();
wxAcceleratorTable CreateMainAccelerators();

// Shows the key texts of the menu items beside them without binding the keys. Call after the
// menu bar has been given to its frame.
void ShowMenuKeyTexts(wxMenuBar* menuBar);

// The File menu's "Recent File" entry, which the recent-file list replaces by its entries.
wxMenu* FindRecentFileMenu(wxMenuBar* menuBar);
