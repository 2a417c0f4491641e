#pragma once

#include <wx/listctrl.h>

#include <vector>

// What the user does to a list and what it shows.

inline void ClickColumn(wxListCtrl& list, int column) {
    wxListEvent event(wxEVT_LIST_COL_CLICK, list.GetId());
    event.SetEventObject(&list);
    event.m_col = column;
    list.GetEventHandler()->ProcessEvent(event);
}

inline void ActivateRow(wxListCtrl& list, int row) {
    wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list.GetId());
    event.SetEventObject(&list);
    event.m_itemIndex = row;
    list.GetEventHandler()->ProcessEvent(event);
}

inline void SelectRows(wxListCtrl& list, const std::vector<int>& rows) {
    for (long row = 0; row < list.GetItemCount(); ++row) {
        list.SetItemState(row, 0, wxLIST_STATE_SELECTED);
    }
    for (int row : rows) {
        list.SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
}

// The texts of one column, row by row, as the list shows them.
inline std::vector<wxString> ColumnTexts(const wxListCtrl& list, int column = 0) {
    std::vector<wxString> texts;
    for (long row = 0; row < list.GetItemCount(); ++row) {
        texts.push_back(list.GetItemText(row, column));
    }
    return texts;
}
