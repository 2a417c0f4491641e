/*
 * Lists the frame's tabbed child windows by their tab titles in a multi-select list and acts on
 * the chosen rows. windows_ holds the child frames in the same order as the list's rows, so a
 * selected row index picks its frame directly; FillList rebuilds both together. UpdateButtons
 * enables Activate for exactly one chosen row and Close Window(s) for one or more, and runs after
 * each fill and each selection change.
 */
#include "app/frame/WindowsDlg.h"

#include <wx/aui/tabmdi.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// Above wxID_HIGHEST, so the two buttons' ids stay clear of the stock ids such as the wxID_CANCEL
// used below.
constexpr int kActivate = wxID_HIGHEST + 1;
constexpr int kCloseWindows = wxID_HIGHEST + 2;

} // namespace

CWindowsDlg::CWindowsDlg(wxAuiMDIParentFrame* frame)
    : wxDialog(frame, wxID_ANY, "Windows", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      frame_(frame) {
    // wxLB_EXTENDED lets the user choose several rows with Shift and Ctrl, which Close Window(s)
    // acts on.
    list_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_EXTENDED);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto addButton = [&](int id, const wxString& label) {
        auto* button = new wxButton(this, id, label);
        buttons->Add(button, 0, wxEXPAND | wxBOTTOM, 6);
        return button;
    };
    addButton(kActivate, "&Activate")->SetDefault();
    addButton(kCloseWindows, "&Close Window(s)");
    // The stock Cancel id lets the dialog's own handling end it, with no handler bound here.
    addButton(wxID_CANCEL, "Close");
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(list_, 1, wxEXPAND | wxRIGHT, 10);
    body->Add(buttons, 0);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Select &window:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(body, 1, wxEXPAND | wxALL, 10);
    list_->SetMinSize(wxSize(list_->GetCharWidth() * 40, list_->GetCharHeight() * 12));
    SetSizerAndFit(top);
    // Filled only after the buttons exist, because UpdateButtons looks them up by id.
    FillList();
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { ActivateSelected(); }, kActivate);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { CloseSelected(); }, kCloseWindows);
    list_->Bind(wxEVT_LISTBOX, &CWindowsDlg::OnListChoice, this);
    list_->Bind(wxEVT_LISTBOX_DCLICK, &CWindowsDlg::OnListDoubleClick, this);
}

void CWindowsDlg::OnListChoice(wxCommandEvent&) {
    UpdateButtons();
}

void CWindowsDlg::OnListDoubleClick(wxCommandEvent&) {
    ActivateSelected();
}

void CWindowsDlg::FillList() {
    windows_.clear();
    list_->Clear();
    wxAuiNotebook* tabs = frame_->GetNotebook();
    for (size_t page = 0; page < tabs->GetPageCount(); ++page) {
        // Pages that are not child frames get no row, so a row index is an index into windows_,
        // not a page index.
        if (auto* child = dynamic_cast<wxAuiMDIChildFrame*>(tabs->GetPage(page))) {
            windows_.push_back(child);
            list_->Append(tabs->GetPageText(page));
        }
    }
    // The active window starts chosen, as the window it would activate again.
    wxAuiMDIChildFrame* active = frame_->GetActiveChild();
    for (size_t i = 0; i < windows_.size(); ++i) {
        if (windows_[i] == active) {
            list_->SetSelection(static_cast<int>(i));
        }
    }
    UpdateButtons();
}

void CWindowsDlg::UpdateButtons() {
    wxArrayInt chosen;
    int count = list_->GetSelections(chosen);
    FindWindow(kActivate)->Enable(count == 1);
    FindWindow(kCloseWindows)->Enable(count > 0);
}

void CWindowsDlg::ActivateSelected() {
    wxArrayInt chosen;
    if (list_->GetSelections(chosen) != 1) {
        return;
    }
    windows_[chosen[0]]->Activate();
    EndDialog(wxID_OK);
}

void CWindowsDlg::CloseSelected() {
    wxArrayInt chosen;
    list_->GetSelections(chosen);
    std::vector<wxAuiMDIChildFrame*> closing;
    for (int index : chosen) {
        closing.push_back(windows_[index]);
    }
    for (wxAuiMDIChildFrame* window : closing) {
        window->Close(); // a window whose question is answered with Cancel stays
    }
    // Listed again after the closes: a window whose close was cancelled keeps a row, and the
    // active window is chosen anew.
    FillList();
}
