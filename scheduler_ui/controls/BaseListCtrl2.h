#pragma once

#include <wx/listctrl.h>

// A report-style list with a context menu and a hook for activated rows.
class BaseListCtrl2 : public wxListCtrl {
public:
    BaseListCtrl2();

    // The popup shown on a right click (a MenuIds value; 0 shows nothing) and the window that
    // receives its commands.
    void SetContextMenu(int menuId, wxWindow* owner);
    int GetContextMenuId() const { return contextMenuId_; }

protected:
    // A column width of at least `minimum` that shows a whole time (FormatTimeText) in this list's
    // font: the theme's font may be wider than the one the widths were chosen for, and a cut time
    // hides its seconds or the hour.
    int TimeColumnWidth(int minimum) const;
    // A row was double-clicked (or activated with Enter); nothing by default.
    virtual void ItemDoubleClicked(int row);

private:
    void OnContextMenu(wxContextMenuEvent& event);
    void OnItemActivated(wxListEvent& event);

    int contextMenuId_ = 0;
    wxWindow* contextMenuOwner_ = nullptr;
};
