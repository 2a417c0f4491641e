/*
 * Builds the group picker. The constructor lays out the tree and buttons, OnInitDialog fills the
 * tree from a single query of all groups, and Select maps the chosen item back to a group id. Each
 * item stores its row's serial as its value, and idBySerial_ turns that serial back into the
 * group's id.
 */
#include "scheduler_ui/groups/JobGroupBrowserDlg.h"

#include "data/SchedulerException.h"
#include "data/db/JobGroup.h"
#include "scheduler_ui/controls/Icons.h"
#include "scheduler_ui/controls/TreeItemValue.h"
#include "wx_common/MessageBoxes.h"
#include "wx_common/WxText.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

CJobGroupBrowserDlg::CJobGroupBrowserDlg(DataManager::Database& mainDb, const std::u16string& selectedId,
                                         wxWindow* parent, const std::u16string& hiddenSubtreeId)
    : ModalDialog(parent, "Job Group Browser", wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER), mainDb_(mainDb),
      selectedId_(selectedId), hiddenSubtreeId_(hiddenSubtreeId) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Select a Job Group:"), 0, wxALL, 8);
    tree_ = new wxTreeCtrl(this, kTree, wxDefaultPosition, wxSize(460, 260),
                           wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE);
    tree_->AssignImageList(NewImageList({Icon::JobGroup}));
    top->Add(tree_, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* select = new wxButton(this, wxID_OK, "Select");
    select->SetDefault();
    buttons->Add(select);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxLEFT, 6);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(top);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { PressSelect(); }, wxID_OK);
}

bool CJobGroupBrowserDlg::OnInitDialog() {
    try {
        FillTree();
    } catch (const Scheduler::Exception& error) {
        // A failed query leaves the tree with only what was added before the throw, and the dialog
        // still opens.
        ShowWindowMessage(error.message, Platform::MB_ICONERROR);
    }
    return true;
}

void CJobGroupBrowserDlg::FillTree() {
    // The tree and the map are cleared together, so the map only holds serials of items now in the
    // tree.
    tree_->DeleteAllItems();
    idBySerial_.clear();
    Scheduler::Db::Search::QueryJobGroups query;
    GroupRows rows = DataManager::Search::RunQuery(mainDb_, query);
    wxTreeItemId root = tree_->AddRoot("Job Groups", 0, 0, new TreeItemValue(0));
    tree_->SetItemBold(root);
    // The tree selects its first item by itself; only the current parent is to be selected.
    tree_->UnselectAll();
    // Top-level groups are the rows whose parent id is empty, so the walk starts with "".
    AddChildren(root, u"", rows);
}

// Depth first from the root, so a group whose chain of parents never reaches the top level (a
// missing parent, or a loop) gets no item, nor does the hidden group or anything below it.
void CJobGroupBrowserDlg::AddChildren(const wxTreeItemId& parent, const std::u16string& parentId,
                                      const GroupRows& rows) {
    // Every call scans all rows for children of `parentId`. For example, with A (parent "") and B
    // (parent A), the root call appends A, then recurses with A's id and appends B under it.
    for (const auto& row : rows) {
        if (row->GetParentJobGroupID() != parentId ||
            (!hiddenSubtreeId_.empty() && row->GetJobGroupID() == hiddenSubtreeId_)) {
            continue;
        }
        wxTreeItemId item = tree_->AppendItem(parent, ToWx(row->GetJobGroupName()), 0, 0,
                                              new TreeItemValue(row->GetSerial()));
        idBySerial_[row->GetSerial()] = row->GetJobGroupID();
        // A `selectedId_` that is hidden or unreachable matches no item, so nothing is
        // preselected.
        if (row->GetJobGroupID() == selectedId_) {
            tree_->SelectItem(item);
        }
        AddChildren(item, row->GetJobGroupID(), rows);
    }
    // This runs after all children are appended, so every level is left open.
    tree_->Expand(parent);
}

void CJobGroupBrowserDlg::PressSelect() {
    // Looks the selected item's serial up in the map; when it has no entry, the message shows and
    // the dialog stays open.
    auto found = idBySerial_.find(GetTreeItemValue(*tree_, tree_->GetSelection()));
    if (found == idBySerial_.end()) {
        ShowWindowMessage(u"No Job Group selected.", Platform::MB_ICONINFORMATION);
        return;
    }
    // `selectedId_` changes only here, so a cancelled dialog still answers with the preselected
    // id.
    selectedId_ = found->second;
    EndDialog(wxID_OK);
}
