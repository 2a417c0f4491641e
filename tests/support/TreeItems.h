#pragma once

#include <wx/treectrl.h>

// The first item at or below `from` whose text is `text`, depth first; an invalid id when none is.
inline wxTreeItemId FindTreeItem(const wxTreeCtrl& tree, const wxTreeItemId& from, const wxString& text) {
    if (tree.GetItemText(from) == text) {
        return from;
    }
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(from, cookie); child.IsOk();
         child = tree.GetNextChild(from, cookie)) {
        wxTreeItemId found = FindTreeItem(tree, child, text);
        if (found.IsOk()) {
            return found;
        }
    }
    return wxTreeItemId();
}
