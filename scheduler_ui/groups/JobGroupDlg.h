#pragma once

#include "wx_common/ModalDialog.h"

#include <string>

namespace DataManager {
class Database;
}

class wxTextCtrl;

// "Job Group": creates a group (empty group id) under a parent, or edits a stored group, and
// saves it itself on OK through the main-database connection.
class CJobGroupDlg : public ModalDialog {
public:
    enum ControlId { kName = 1067, kParent = 1068, kBrowse = 1069, kDescription = 1070 };

    CJobGroupDlg(DataManager::Database& mainDb, const std::u16string& groupId, const std::u16string& parentId,
                 wxWindow* parent);

    void PressBrowse();
    void PressOk();

    wxTextCtrl* GetNameEdit() const { return nameEdit_; }
    wxTextCtrl* GetParentEdit() const { return parentEdit_; }
    wxTextCtrl* GetDescriptionEdit() const { return descriptionEdit_; }

protected:
    bool OnInitDialog() override;

private:
    void ShowParentPath();
    // Whether the group lies in the tree below `candidateParent` or is that group itself.
    bool IsInSubtreeOf(const std::u16string& candidateParent) const;

    DataManager::Database& mainDb_;
    std::u16string groupId_;
    std::u16string parentId_;
    wxTextCtrl* nameEdit_ = nullptr;
    wxTextCtrl* parentEdit_ = nullptr;
    wxTextCtrl* descriptionEdit_ = nullptr;
};
