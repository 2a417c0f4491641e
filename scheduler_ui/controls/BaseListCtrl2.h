#pragma once

#include <wx/listctrl.h>

#include <functional>
#include <utility>

// A report-style list with a context menu and a hook for activated rows.
class BaseListCtrl2 : public wxListCtrl {
public:
    // Shows the list's context menu at a screen position (wxDefaultPosition: at the mouse), over
    // the window that receives its commands; false when it shows none.
    using ContextMenu = std::function<bool(const wxPoint& screenPosition)>;

    BaseListCtrl2();

    // The popup shown on a right click or the menu key; none by default.
    void SetContextMenu(ContextMenu show) { contextMenu_ = std::move(show); }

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

    ContextMenu contextMenu_;
};
