#pragma once

#include <wx/treectrl.h>

// The number a tree item carries (a row's serial number, 0 for a root), as item data.
class TreeItemValue : public wxTreeItemData {
public:
    explicit TreeItemValue(int value) : value_(value) {}
    int Get() const { return value_; }

private:
    int value_;
};

// The item's number; 0 for an invalid item or one without a number.
inline int GetTreeItemValue(const wxTreeCtrl& tree, const wxTreeItemId& item) {
    if (!item.IsOk()) {
        return 0;
    }
    auto* data = dynamic_cast<TreeItemValue*>(tree.GetItemData(item));
    return data == nullptr ? 0 : data->Get();
}
