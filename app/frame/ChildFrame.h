#pragma once

#include <wx/aui/aui.h>
#include <wx/docview.h>

class wxStaticText;

// The base of the program's document windows, which are tabs of the main frame: a caption bar
// across the top (control 3000) over the view's own window.
class CChildFrame : public wxDocChildFrameAny<wxAuiMDIChildFrame, wxAuiMDIParentFrame> {
public:
    CChildFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title);

    // The window that fills the frame below the caption bar.
    void SetContent(wxWindow* content);
    // Gives the keyboard to the window's content (the editor, the list), as choosing the window does.
    void FocusContent();

#ifdef __WXGTK__
    // A document window is a top-level window class made as a child window (a wxPizza, not a
    // GtkWindow). The top-level handling of its realization would ask that widget for a GtkWindow's
    // resize grip, decorations and cursor: a GLib warning and a GTK critical for every window. It
    // is realized as the child window it is.
    void GTKHandleRealized() override {
        wxWindow::GTKHandleRealized();
    }
#endif
    void SetCaptionText(const wxString& text);
    wxString GetCaptionText() const;

private:
    wxStaticText* caption_;
    wxWindow* content_ = nullptr;
};

// The frame of every script window; its caption bar says "Job".
class CJobFrame : public CChildFrame {
public:
    CJobFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title);

    // The caption bar says "Job", and while the window's script runs, that it runs.
    void ShowScriptRunning(bool running);
};

// Shows the window of a view just made as the active tab and gives `focus`, when given, the
// keyboard focus.
void ShowNewDocumentWindow(wxView* view, wxWindow* focus);
