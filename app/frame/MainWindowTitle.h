#pragma once

#include <wx/string.h>

class wxFrame;

// The main window's title names the active document as desktop editors do: "Name - Larkwheel",
// with "*" after the name while it has unsaved changes; just "Larkwheel" when no document is active.
wxString MainWindowTitle(const wxString& documentName, bool modified);
void ShowMainWindowTitle(wxFrame* mainFrame, const wxString& documentName, bool modified);
