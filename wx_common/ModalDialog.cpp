/*
 * EndDialog records the result in ended_ and endResult_ whether or not the dialog is running, and
 * DoModal checks them both before and after ShowModal.
 */
#include "wx_common/ModalDialog.h"

ModalDialog::ModalDialog(wxWindow* parent, const wxString& title, long style)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style) {
    // Escape, the window's close button and a Cancel button all come here.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndDialog(wxID_CANCEL); }, wxID_CANCEL);
}

bool ModalDialog::OnInitDialog() {
    return true;
}

bool ModalDialog::Initialize() {
    // The return value is ignored; only a call to EndDialog during initialisation stops the run.
    OnInitDialog();
    return !ended_;
}

int ModalDialog::DoModal() {
    if (!Initialize()) {
        return endResult_;
    }
    int result = ShowModal();
    // A result given to EndDialog wins over ShowModal's own return code.
    return ended_ ? endResult_ : result;
}

void ModalDialog::EndDialog(int result) {
    ended_ = true;
    endResult_ = result;
    SetReturnCode(result);
    if (IsModal()) {
        EndModal(result);
    }
}
