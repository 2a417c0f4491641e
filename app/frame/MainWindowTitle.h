#pragma once

#include <wx/string.h>

class wxAuiMDIParentFrame;
class wxFrame;

// The main window's title names the active document window as desktop editors do: "Name -
// Larkwheel", with "*" after a script's name while it has unsaved changes; just "Larkwheel" when no
// document window is open.
wxString MainWindowTitle(const wxString& documentName, bool modified);
void ShowMainWindowTitle(wxFrame* mainFrame, const wxString& documentName, bool modified);

// The title for the active document window as its own title names it: a script's window carries
// the script's name (with "*" while changed), a scheduler view's window its caption ("Jobs",
// "Scheduled Jobs").
void ShowActiveChildTitle(wxAuiMDIParentFrame* mainFrame);
