/*
 * Gives a page its default behaviour: accept Apply, allow every wizard step, and report activation
 * and modification to its sheet when it is in one. The sheet builds the window through
 * CreateWindow, which runs CreateControls and then OnInitDialog on a new panel.
 */
#include "scheduler_ui/properties/BasePropertyPage.h"

#include "scheduler_ui/properties/PropertySheetHost.h"

CBasePropertyPage::CBasePropertyPage(const wxString& caption, const wxString& headerTitle,
                                     const wxString& headerSubtitle)
    : caption_(caption), headerTitle_(headerTitle), headerSubtitle_(headerSubtitle) {}

CBasePropertyPage::~CBasePropertyPage() {
    // A page destroyed while it still has a window takes that window with it.
    DestroyWindow();
}

bool CBasePropertyPage::ApplyPage() {
    return true;
}
bool CBasePropertyPage::OnInitDialog() {
    return true;
}

bool CBasePropertyPage::OnSetActive() {
    if (sheet_ != nullptr) {
        sheet_->OnPageActivated(this);
    }
    return true;
}

int CBasePropertyPage::OnWizardNext() {
    return 0;
}
int CBasePropertyPage::OnWizardBack() {
    return 0;
}
bool CBasePropertyPage::OnWizardFinish() {
    return true;
}

void CBasePropertyPage::SetModified(bool modified) {
    // The mark is stored before the sheet is told, so UpdateApplyButton already sees the new
    // value.
    modified_ = modified;
    if (sheet_ != nullptr) {
        sheet_->UpdateApplyButton();
    }
}

void CBasePropertyPage::CreateWindow(wxWindow* parent) {
    window_ = new wxPanel(parent, wxID_ANY);
    CreateControls(window_);
    OnInitDialog();
}

void CBasePropertyPage::DestroyWindow() {
    if (window_ != nullptr) {
        // Nulled so that a later CreateWindow builds a fresh window and a second call does
        // nothing.
        window_->Destroy();
        window_ = nullptr;
    }
}
