/*
 * Edits a job's name, group, description, active flag and the wish to edit its script after
 * saving, all on the job the sheet holds in memory. OnInitDialog copies the job into the controls
 * with ChangeValue. The group browser writes the chosen group straight into the job. ApplyPage
 * checks the name and writes the other fields back, leaving the save to the sheet. Load and browse
 * errors are shown in a message box and leave the page open.
 */
#include "scheduler_ui/properties/JobPage.h"

#include "data/SchedulerException.h"
#include "data/complex/JobCpx.h"
#include "data/db/JobGroup.h"
#include "scheduler_ui/groups/JobGroupBrowserDlg.h"
#include "scheduler_ui/properties/JobPropertiesHost.h"
#include "scheduler_ui/properties/PropertySheetHost.h"
#include "wx_common/MessageBoxes.h"
#include "wx_common/PageLayout.h"
#include "wx_common/WhiteSpace.h"
#include "wx_common/WxText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

CJobPage::CJobPage(JobPropertiesHost& sheet)
    : CBasePropertyPage("Job Details", "Job Details", "Define job details as Name, Description, etc"),
      sheet_(sheet) {}

void CJobPage::CreateControls(wxPanel* window) {
    name_ = new wxTextCtrl(window, kName);
    // The group is read-only text showing the group's full path; only the browse button beside it
    // changes the group.
    group_ = new wxTextCtrl(window, kGroup, "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    auto* browse = new wxButton(window, kBrowse, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    auto* groupRow = new wxBoxSizer(wxHORIZONTAL);
    groupRow->Add(group_, 1, wxEXPAND);
    groupRow->Add(browse, 0, wxLEFT, 4);
    description_ =
        new wxTextCtrl(window, kDescription, "", wxDefaultPosition, wxSize(-1, 90), wxTE_MULTILINE);
    active_ = new wxCheckBox(window, kActive, "Active");
    editAfterSavingBox_ =
        new wxCheckBox(window, kEditAfterSaving, "Let me edit the Larkwheel script after saving the Job");

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(LabelledRows(
                    window, {{"Job Name:", name_}, {"Job Group:", groupRow}, {"Description:", description_}}),
                1, wxEXPAND);
    column->Add(active_, 0, wxTOP, 8);
    column->Add(editAfterSavingBox_, 0, wxTOP, 8);
    SetPageContent(window, column);

    // Loading the fields uses ChangeValue, which raises no change event; only the user's edits
    // mark the page modified. The browser and the edit box do not.
    name_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnControlChanged(); });
    description_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnControlChanged(); });
    active_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnControlChanged(); });
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressBrowse(); });
}

Scheduler::Complex::JobCpx& CJobPage::Job() const {
    return sheet_.GetJob();
}

void CJobPage::ShowGroupPath(const std::u16string& groupId) {
    // An empty group id shows as "/"; any other id has its full path read through the sheet's main
    // connection, so this can throw.
    group_->ChangeValue(groupId.empty()
                            ? wxString("/")
                            : ToWx(Scheduler::Db::JobGroup::GetFullPath(groupId, sheet_.GetMainDb())));
}

bool CJobPage::OnInitDialog() {
    try {
        Scheduler::Db::Job& job = Job().GetJob();
        name_->ChangeValue(ToWx(job.GetJobName()));
        ShowGroupPath(job.GetJobGroupID());
        description_->ChangeValue(ToWx(job.GetJobDescription()));
        active_->SetValue(job.GetFieldBool(u"IsActive"));
        // The box starts checked only for a job with no script yet, such as a new job; a job that
        // already has a script starts unchecked.
        editAfterSaving_ = job.GetJobLarkwheelSource().empty();
        editAfterSavingBox_->SetValue(editAfterSaving_);
    } catch (const Scheduler::Exception& error) {
        // On a load error the page stays open with whatever fields were filled before the failure,
        // and the focus is still set below.
        ShowWindowMessage(error.message, Platform::MB_ICONERROR);
    }
    name_->SetFocus(); // what the user types first is the job's name
    return true;
}

void CJobPage::PressBrowse() {
    try {
        Scheduler::Db::Job& job = Job().GetJob();
        CJobGroupBrowserDlg browser(sheet_.GetMainDb(), job.GetJobGroupID(), GetWindow());
        // Cancelling the browser leaves the job's group and the shown path unchanged.
        if (browser.DoModal() != wxID_OK) {
            return;
        }
        // The group goes into the job at once rather than in ApplyPage.
        job.SetField(u"JobGroupID", browser.GetSelectedId());
        ShowGroupPath(browser.GetSelectedId());
    } catch (const Scheduler::Exception& error) {
        ShowWindowMessage(error.message, Platform::MB_ICONERROR);
    }
}

bool CJobPage::ApplyPage() {
    // Whitespace is trimmed first, so a name of only spaces counts as empty and the stored name
    // carries no surrounding blanks.
    std::u16string name = TrimWhiteSpace(FromWx(name_->GetValue()));
    if (name.empty()) {
        // Refusing brings this page to the front and focuses the name before the message, so the
        // user sees which field is missing; the sheet then stops at this page.
        GetSheet()->SetActivePage(this);
        name_->SetFocus();
        ShowWindowMessage(u"Job Name is required.", Platform::MB_ICONINFORMATION);
        return false;
    }
    Scheduler::Db::Job& job = Job().GetJob();
    job.SetField(u"JobName", name);
    job.SetField(u"JobDescription", TrimWhiteSpace(FromWx(description_->GetValue())));
    job.SetIsActive(active_->GetValue());
    // The box is copied only here, so GetEditAfterSaving reports what the page last applied, not
    // the box's live state.
    editAfterSaving_ = editAfterSavingBox_->GetValue();
    return true;
}
