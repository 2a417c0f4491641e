#pragma once

#include "data/db/JobGroup.h"
#include "wx_common/ModalDialog.h"

#include <wx/treebase.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class wxTreeCtrl;

// "Job Group Browser": picks a group from a tree of all groups, read from the main database
// when the dialog opens. The root "Job Groups" cannot be chosen. When it picks a new parent for a
// group, that group and the groups below it are not offered: a group cannot go inside itself.
class CJobGroupBrowserDlg : public ModalDialog {
public:
    enum ControlId { kTree = 1071 };

    // `selectedId` is preselected (and stays the answer when the dialog is cancelled);
    // `hiddenSubtreeId`, when not empty, is the group whose subtree the tree leaves out.
    CJobGroupBrowserDlg(DataManager::Database& mainDb, const std::u16string& selectedId, wxWindow* parent,
                        const std::u16string& hiddenSubtreeId = u"");

    // After Select: the chosen group's id.
    const std::u16string& GetSelectedId() const { return selectedId_; }
    wxTreeCtrl* GetTree() const { return tree_; }
    void PressSelect();

protected:
    bool OnInitDialog() override;

private:
    using GroupRows = std::vector<std::unique_ptr<Scheduler::Db::JobGroup>>;

    void FillTree();
    void AddChildren(const wxTreeItemId& parent, const std::u16string& parentId, const GroupRows& rows);

    DataManager::Database& mainDb_;
    std::u16string selectedId_;
    std::u16string hiddenSubtreeId_;
    wxTreeCtrl* tree_ = nullptr;
    std::map<int, std::u16string> idBySerial_;
};
