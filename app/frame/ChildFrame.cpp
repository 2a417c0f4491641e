#include "app/frame/ChildFrame.h"

#include "app/resources/ResourceIds.h"

#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CChildFrame::CChildFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* parent,
                         const wxString& title) {
    // Made here rather than by the base's constructor, so that the window's realization, which
    // happens while it is made when the tabs are already on screen, reaches this class's handling.
    Create(document, view, parent, wxID_ANY, title);
    auto* bar = new wxPanel(this, Ids::kCaptionBar);
    bar->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    caption_ = new wxStaticText(bar, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    caption_->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    auto* barSizer = new wxBoxSizer(wxVERTICAL);
    barSizer->Add(caption_, 0, wxEXPAND | wxALL, 4);
    bar->SetSizer(barSizer);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(bar, 0, wxEXPAND);
    SetSizer(sizer);
}

void CChildFrame::SetContent(wxWindow* content) {
    content_ = content;
    GetSizer()->Add(content, 1, wxEXPAND);
    Layout();
}

void CChildFrame::FocusContent() {
    if (content_ != nullptr && content_->IsShownOnScreen()) {
        content_->SetFocus();
    }
}

void CChildFrame::SetCaptionText(const wxString& text) {
    caption_->SetLabel(text);
    GetSizer()->Layout();
}

wxString CChildFrame::GetCaptionText() const {
    return caption_->GetLabel();
}

CJobFrame::CJobFrame(wxDocument* document, wxView* view, wxAuiMDIParentFrame* parent, const wxString& title)
    : CChildFrame(document, view, parent, title) {
    ShowScriptRunning(false);
}

void CJobFrame::ShowScriptRunning(bool running) {
    const wxString caption = running ? "Job - the script is running" : "Job";
    if (GetCaptionText() != caption) {
        SetCaptionText(caption);
    }
}

void ShowNewDocumentWindow(wxView* view, wxWindow* focus) {
    view->GetFrame()->Show();
    static_cast<wxAuiMDIChildFrame*>(view->GetFrame())->Activate();
    // The tab was selected while its window was being made, before the window could hear of it.
    view->Activate(true);
    if (focus != nullptr) {
        focus->SetFocus();
    }
}
