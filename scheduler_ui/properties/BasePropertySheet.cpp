/*
 * Runs a modal dialog that hosts pages in one of two looks: a list of captions with OK, Cancel and
 * Apply, or a wizard with Back, Next and Finish. Pages are kept by pointer in order, and
 * activeIndex_ is either an index into them or -1. A page's window is built the first time the
 * page is activated, inside pageArea_, and only the active page's window is shown. OK and Apply
 * run ApplyPage on every page in order, then OnApplied, then clear each page's modified mark.
 */
#include "scheduler_ui/properties/BasePropertySheet.h"

#include "data/SchedulerException.h"
#include "scheduler_ui/properties/SheetHeader.h"
#include "wx_common/MessageBoxes.h"
#include "wx_common/PageLayout.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include <algorithm>

namespace {

constexpr int kDefaultHeaderHeight = 70;
constexpr int kNavigationWidth = 100;
// The page area's least size, which keeps the dialog from fitting itself smaller than this.
const wxSize kPageAreaSize(460, 300);

} // namespace

CBasePropertySheet::CBasePropertySheet(const wxString& caption, wxWindow* parent, Look look)
    : ModalDialog(parent, caption, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER), look_(look) {
    BuildLayout(look);
    // Measured again once on the screen, where GTK knows every control's full size.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        if (event.IsShown()) {
            FitTopLevelToContent(this);
        }
        event.Skip();
    });
}

// Top to bottom: header, line, body (navigation list and page area), line, buttons. SetSizerAndFit
// then sizes the dialog to that content.
void CBasePropertySheet::BuildLayout(Look look) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    header_ = new SheetHeader(this, kDefaultHeaderHeight);
    top->Add(header_, 0, wxEXPAND);
    top->Add(new wxStaticLine(this), 0, wxEXPAND);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    if (look == Look::List) {
        // The width is fixed; -1 leaves the height to the sizer.
        navigation_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(kNavigationWidth, -1));
        navigation_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnNavigate(); });
        body->Add(navigation_, 0, wxEXPAND | wxALL, 6);
    }
    pageArea_ = new wxPanel(this, wxID_ANY);
    pageArea_->SetMinSize(kPageAreaSize);
    pageArea_->SetSizer(new wxBoxSizer(wxVERTICAL));
    body->Add(pageArea_, 1, wxEXPAND | wxALL, 6);
    top->Add(body, 1, wxEXPAND);

    top->Add(new wxStaticLine(this), 0, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    AddButtons(buttons, look);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 6);
    SetSizerAndFit(top);
}

void CBasePropertySheet::AddButtons(wxBoxSizer* sizer, Look look) {
    auto add = [&](int id, const wxString& label) {
        auto* button = new wxButton(this, id, label);
        sizer->Add(button, 0, wxLEFT, 6);
        return button;
    };
    if (look == Look::List) {
        add(wxID_OK, "OK")->SetDefault();
        add(wxID_CANCEL, "Cancel");
        applyButton_ = add(kIdApply, "&Apply");
        // Stays disabled until a page marks itself modified (see UpdateApplyButton).
        applyButton_->Disable();
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); }, wxID_OK);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { PressApply(); }, kIdApply);
    } else {
        backButton_ = add(wxID_BACKWARD, "< &Back");
        nextButton_ = add(wxID_FORWARD, "&Next >");
        finishButton_ = add(kIdWizardFinish, "Finish");
        add(wxID_CANCEL, "Cancel");
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { PressBack(); }, wxID_BACKWARD);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { PressNext(); }, wxID_FORWARD);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { PressFinish(); }, kIdWizardFinish);
        // All three wizard buttons start disabled until a page asks for some.
        SetWizardButtons(0);
    }
}

// The page is only attached here; its window waits until it is first activated.
void CBasePropertySheet::AddPage(CBasePropertyPage* page) {
    pages_.push_back(page);
    page->AttachTo(this);
    RefreshNavigationList();
}

// at() throws std::out_of_range for a bad index. The active index follows the removal: with page 3
// active, removing page 1 makes it 2; removing the active page leaves -1.
void CBasePropertySheet::RemovePage(int index) {
    CBasePropertyPage* page = pages_.at(index);
    pages_.erase(pages_.begin() + index);
    page->DestroyWindow();
    page->AttachTo(nullptr);
    if (activeIndex_ == index) {
        activeIndex_ = -1;
    } else if (activeIndex_ > index) {
        --activeIndex_;
    }
    RefreshNavigationList();
}

CBasePropertyPage* CBasePropertySheet::GetActivePage() const {
    // Trusts activeIndex_ to be -1 or valid; RemovePage keeps it that way.
    return activeIndex_ < 0 ? nullptr : pages_[activeIndex_];
}

// A page that is not in this sheet is ignored.
void CBasePropertySheet::SetActivePage(CBasePropertyPage* page) {
    auto found = std::find(pages_.begin(), pages_.end(), page);
    if (found != pages_.end()) {
        SetActivePage(static_cast<int>(found - pages_.begin()));
    }
}

void CBasePropertySheet::SetActivePage(int index) {
    CBasePropertyPage* page = pages_.at(index);
    activeIndex_ = index;
    if (page->GetWindow() == nullptr) {
        // Built only once per attachment; the window is added to the page area's sizer so that it
        // fills the area.
        page->CreateWindow(pageArea_);
        pageArea_->GetSizer()->Add(page->GetWindow(), 1, wxEXPAND);
    }
    ShowOnlyActivePage();
    if (navigation_ != nullptr) {
        navigation_->SetSelection(index);
    }
    // Runs after the page is visible and selected, so the header texts and wizard buttons it sets
    // belong to the page on screen.
    page->OnSetActive();
    FitTopLevelToContent(this); // the page and its header texts decide the smallest size
}

void CBasePropertySheet::ShowOnlyActivePage() {
    // Pages never activated have no window and are skipped.
    for (int i = 0; i < GetPageCount(); ++i) {
        if (pages_[i]->GetWindow() != nullptr) {
            pages_[i]->GetWindow()->Show(i == activeIndex_);
        }
    }
    pageArea_->Layout();
    Layout();
}

void CBasePropertySheet::RefreshNavigationList() {
    if (navigation_ == nullptr) {
        return;
    }
    // Rebuilt whole, in page order, so a list index equals a page index, which OnNavigate relies
    // on.
    navigation_->Clear();
    for (CBasePropertyPage* page : pages_) {
        navigation_->Append(page->GetCaption());
    }
    if (activeIndex_ >= 0) {
        navigation_->SetSelection(activeIndex_);
    }
}

void CBasePropertySheet::OnNavigate() {
    int selected = navigation_->GetSelection();
    // Clicking the page already active does nothing.
    if (selected != wxNOT_FOUND && selected != activeIndex_) {
        SetActivePage(selected);
    }
}

void CBasePropertySheet::SetHeaderHeight(int height) {
    header_->SetHeight(height);
    Layout();
}

void CBasePropertySheet::SetWizardButtons(int buttons) {
    // Stored even in the list look, which has no wizard buttons, because PressNext, PressBack and
    // PressFinish check these flags.
    wizardButtons_ = buttons;
    if (backButton_ != nullptr) {
        backButton_->Enable((buttons & kBack) != 0);
        nextButton_->Enable((buttons & kNext) != 0);
        finishButton_->Enable((buttons & kFinish) != 0);
    }
}

void CBasePropertySheet::OnPageActivated(CBasePropertyPage* page) {
    header_->SetTexts(page->GetHeaderTitle(), page->GetHeaderSubtitle());
}

void CBasePropertySheet::UpdateApplyButton() {
    if (applyButton_ == nullptr) {
        return;
    }
    // Apply is enabled while any page is modified: with two pages and one modified, it is on.
    bool modified =
        std::any_of(pages_.begin(), pages_.end(), [](CBasePropertyPage* page) { return page->IsModified(); });
    applyButton_->Enable(modified);
}

bool CBasePropertySheet::OnInitDialog() {
    if (!pages_.empty()) {
        // The first page is opened; a sheet with no pages shows an empty page area.
        SetActivePage(0);
    }
    return true;
}

// Stops at the first page that refuses; the pages before it have already stored their values.
bool CBasePropertySheet::CheckAllPages() {
    for (CBasePropertyPage* page : pages_) {
        if (!page->ApplyPage()) {
            return false;
        }
    }
    return true;
}

void CBasePropertySheet::OnApplyFailed(const std::u16string&) {}
void CBasePropertySheet::OnApplied() {}

// A Scheduler::Exception from a page or from OnApplied goes to OnApplyFailed and a message box;
// the dialog stays open and the modified marks stay set. A page that refuses returns here quietly,
// since it has already told the user.
void CBasePropertySheet::RunApply(bool closeAfterwards) {
    try {
        if (!CheckAllPages()) {
            return;
        }
        OnApplied();
        // Each SetModified(false) updates the Apply button, so after the last page it is disabled.
        for (CBasePropertyPage* page : pages_) {
            page->SetModified(false);
        }
        if (closeAfterwards) {
            EndDialog(wxID_OK);
        }
    } catch (const Scheduler::Exception& error) {
        OnApplyFailed(error.message);
        ShowWindowMessage(error.message, Platform::MB_ICONERROR);
    }
}

void CBasePropertySheet::PressOk() {
    RunApply(true);
}
void CBasePropertySheet::PressApply() {
    RunApply(false);
}

void CBasePropertySheet::PressNext() {
    CBasePropertyPage* page = GetActivePage();
    // Moves on only when Next is enabled and the page returns 0. On the last page, nothing
    // happens.
    if (page == nullptr || (wizardButtons_ & kNext) == 0 || page->OnWizardNext() != 0) {
        return;
    }
    if (activeIndex_ + 1 < GetPageCount()) {
        SetActivePage(activeIndex_ + 1);
    }
}

void CBasePropertySheet::PressBack() {
    CBasePropertyPage* page = GetActivePage();
    // Back moves on the same terms as Next. On the first page, nothing happens.
    if (page == nullptr || (wizardButtons_ & kBack) == 0 || page->OnWizardBack() != 0) {
        return;
    }
    if (activeIndex_ > 0) {
        SetActivePage(activeIndex_ - 1);
    }
}

void CBasePropertySheet::PressFinish() {
    CBasePropertyPage* page = GetActivePage();
    if (page == nullptr || (wizardButtons_ & kFinish) == 0) {
        return;
    }
    // A page that refuses keeps the wizard open.
    if (page->OnWizardFinish()) {
        EndDialog(kIdWizardFinish);
    }
}
