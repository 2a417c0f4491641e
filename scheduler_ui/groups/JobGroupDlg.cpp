/*
 * Edits one group's name, parent and description, and saves them. OnInitDialog loads a stored
 * group when groupId_ is set and shows its parent's path. The "..." button opens
 * CJobGroupBrowserDlg to change parentId_. OK validates, saves, and rereads the group to confirm
 * the move. parentId_ is the state these steps share; the read-only parent field only shows its
 * path, "/" for the top level.
 */
#include "scheduler_ui/groups/JobGroupDlg.h"

#include "data/SchedulerException.h"
#include "data/db/JobGroup.h"
#include "scheduler_ui/groups/JobGroupBrowserDlg.h"
#include "wx_common/MessageBoxes.h"
#include "wx_common/WhiteSpace.h"
#include "wx_common/WxText.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <set>

namespace {

// The service's code for a row that breaks a UNIQUE constraint (SQLite's extended result code):
// the database keeps group names unique among their siblings.
constexpr int32_t kUniqueConstraintFailed = 2067;

// Labels go in the grid's first column, aligned against their fields.
wxStaticText* RightAlignedLabel(wxWindow* parent, const wxString& text) {
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
}

} // namespace

CJobGroupDlg::CJobGroupDlg(DataManager::Database& mainDb, const std::u16string& groupId,
                           const std::u16string& parentId, wxWindow* parent)
    : ModalDialog(parent, "Job Group"), mainDb_(mainDb), groupId_(groupId), parentId_(parentId) {
    // Two columns with 8-pixel gaps; column 1 and row 2, the description, take any extra size when
    // the dialog grows.
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 8));
    grid->AddGrowableCol(1);
    grid->AddGrowableRow(2);
    nameEdit_ = new wxTextCtrl(this, kName, "", wxDefaultPosition, wxSize(360, -1));
    grid->Add(RightAlignedLabel(this, "Job Group Name:"), 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
    grid->Add(nameEdit_, 1, wxEXPAND);

    auto* parentRow = new wxBoxSizer(wxHORIZONTAL);
    parentEdit_ = new wxTextCtrl(this, kParent, "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    parentRow->Add(parentEdit_, 1, wxEXPAND);
    auto* browse = new wxButton(this, kBrowse, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    parentRow->Add(browse, 0, wxLEFT, 4);
    grid->Add(RightAlignedLabel(this, "Parent Job Group:"), 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
    grid->Add(parentRow, 1, wxEXPAND);

    descriptionEdit_ =
        new wxTextCtrl(this, kDescription, "", wxDefaultPosition, wxSize(360, 90), wxTE_MULTILINE);
    grid->Add(RightAlignedLabel(this, "Description:"), 0, wxALIGN_RIGHT);
    grid->Add(descriptionEdit_, 1, wxEXPAND);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxLEFT, 6);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(top);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { PressBrowse(); }, kBrowse);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); }, wxID_OK);
}

bool CJobGroupDlg::OnInitDialog() {
    try {
        if (!groupId_.empty()) {
            Scheduler::Db::JobGroup group(groupId_, mainDb_);
            // For a stored group, the stored parent replaces the `parentId` passed in.
            parentId_ = group.GetParentJobGroupID();
            nameEdit_->SetValue(ToWx(group.GetJobGroupName()));
            descriptionEdit_->SetValue(ToWx(group.GetJobGroupDescription()));
        }
        // This also runs for a new group, showing the parent it was given.
        ShowParentPath();
    } catch (const Scheduler::Exception& error) {
        // The fields keep whatever was set before the failure.
        ShowWindowMessage(error.message, Platform::MB_ICONERROR);
    }
    return true;
}

void CJobGroupDlg::ShowParentPath() {
    parentEdit_->SetValue(parentId_.empty() ? wxString("/")
                                            : ToWx(Scheduler::Db::JobGroup::GetFullPath(parentId_, mainDb_)));
}

// Walks up the parents from `candidateParent`, loading each group. For example, with groupId_ A
// and a chain C→B→A, C and B don't match and A does, so the answer is true. The walk ends at the
// top level (an empty id) or at an id already seen, so a loop stops it.
bool CJobGroupDlg::IsInSubtreeOf(const std::u16string& candidateParent) const {
    std::set<std::u16string> seen;
    for (std::u16string id = candidateParent; !id.empty() && seen.insert(id).second;) {
        if (id == groupId_) {
            return true;
        }
        id = Scheduler::Db::JobGroup(id, mainDb_).GetParentJobGroupID();
    }
    return false;
}

void CJobGroupDlg::PressBrowse() {
    try {
        // The browser hides this group's subtree using rows read when it opens; the walk below
        // reads the parents again. For a new group, groupId_ is empty and nothing is hidden.
        CJobGroupBrowserDlg browser(mainDb_, parentId_, this, groupId_);
        if (browser.DoModal() != wxID_OK) {
            return;
        }
        // A group placed below itself would vanish from every tree: refused here.
        if (!groupId_.empty() && IsInSubtreeOf(browser.GetSelectedId())) {
            ShowWindowMessage(u"A Job Group cannot be placed inside itself or one of its own Groups.",
                              Platform::MB_ICONINFORMATION);
            return;
        }
        parentId_ = browser.GetSelectedId();
        ShowParentPath();
    } catch (const Scheduler::Exception& error) {
        ShowWindowMessage(error.message, Platform::MB_ICONERROR);
    }
}

void CJobGroupDlg::PressOk() {
    try {
        // The name is trimmed, so a name of only spaces counts as empty.
        std::u16string name = TrimWhiteSpace(FromWx(nameEdit_->GetValue()));
        if (name.empty()) {
            nameEdit_->SetFocus();
            ShowWindowMessage(u"Job Group is empty.", Platform::MB_ICONINFORMATION);
            return;
        }
        // A new group starts blank; a stored one is loaded first, so fields not set below keep
        // their stored values.
        Scheduler::Db::JobGroup group;
        if (!groupId_.empty()) {
            group.Load(groupId_, mainDb_);
        }
        group.SetField(u"JobGroupName", name);
        group.SetField(u"JobGroupDescription", FromWx(descriptionEdit_->GetValue()));
        group.SetField(u"ParentJobGroupID", parentId_);
        // The save checks the parent against the stored groups and refuses a loop.
        try {
            group.Save(mainDb_);
        } catch (const Scheduler::Exception& error) {
            // Only the unique-name refusal is handled here; any other error goes to the outer
            // catch.
            if (error.code != kUniqueConstraintFailed) {
                throw;
            }
            // The database refused a second group of that name beside the first: told in words.
            nameEdit_->SetFocus();
            // The message names the parent by the path the parent field shows.
            ShowWindowMessage(u"A Job Group named '" + name + u"' already exists in " +
                                  FromWx(parentEdit_->GetValue()) + u". Please choose another name.",
                              Platform::MB_ICONINFORMATION);
            return;
        }
        // Rereads the stored parent after the save; a value different from parentId_ means the
        // move was not stored.
        if (!groupId_.empty() &&
            Scheduler::Db::JobGroup(groupId_, mainDb_).GetParentJobGroupID() != parentId_) {
            // Another writer moved a group meanwhile, so that this move would have closed a loop:
            // the service stored nothing.
            ShowWindowMessage(Scheduler::Db::JobGroup::kLoopMessage, Platform::MB_ICONERROR);
            return;
        }
        // The dialog closes only after the save and the check have both passed.
        EndDialog(wxID_OK);
    } catch (const Scheduler::Exception& error) {
        ShowWindowMessage(error.message, Platform::MB_ICONERROR);
    }
}
