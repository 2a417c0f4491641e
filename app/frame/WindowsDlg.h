#pragma once

#include <wx/dialog.h>

#include <vector>

class wxAuiMDIChildFrame;
class wxAuiMDIParentFrame;
class wxListBox;

// Window > "Windows...": the open windows of the frame by their titles; "Activate" brings the
// chosen one to the front and closes the dialog, "Close Window(s)" closes every chosen one (each
// asks about unsaved changes as its own close does) and leaves the dialog open on the rest.
class CWindowsDlg : public wxDialog {
public:
    explicit CWindowsDlg(wxAuiMDIParentFrame* frame);

    wxListBox* GetList() const { return list_; }
    // Lists the frame's windows again, the active one chosen.
    void FillList();
    void ActivateSelected();
    void CloseSelected();

private:
    void UpdateButtons();
    void OnListChoice(wxCommandEvent& event);
    void OnListDoubleClick(wxCommandEvent& event);

    wxAuiMDIParentFrame* frame_;
    wxListBox* list_ = nullptr;
    std::vector<wxAuiMDIChildFrame*> windows_; // in the list's order
};
