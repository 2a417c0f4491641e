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
    void SetCaptionText(const wxString& text);
    wxString GetCaptionText() const;

private:
    wxStaticText* caption_;
};

// The frame of every script window; its caption bar says "Job".
class CJobFrame : public CChildFrame {
public:
    CJobFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title);
};
