/*
 * Gives report lists a pluggable context menu and an overridable activation hook, and sizes time
 * columns by the width a formatted time really takes in the list's font.
 */
#include "scheduler_ui/controls/BaseListCtrl2.h"

#include "wx_common/TimeText.h"
#include "wx_common/WxText.h"

#include <algorithm>
#include <ctime>

BaseListCtrl2::BaseListCtrl2() {
    Bind(wxEVT_CONTEXT_MENU, &BaseListCtrl2::OnContextMenu, this);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &BaseListCtrl2::OnItemActivated, this);
}

int BaseListCtrl2::TimeColumnWidth(int minimum) const {
    constexpr int kCellPadding = 16;
    std::tm longest{}; // two-digit month, day and hour: the longest text a time takes
    longest.tm_year = 2026 - 1900;
    longest.tm_mon = 11;
    longest.tm_mday = 28;
    longest.tm_hour = 22;
    longest.tm_min = 58;
    longest.tm_sec = 58;
    longest.tm_isdst = -1;
    // The measured width of the sample time plus padding is used only when it exceeds `minimum`.
    const std::u16string text = FormatTimeText(static_cast<int64_t>(std::mktime(&longest)));
    return std::max(minimum, GetTextExtent(ToWx(text)).GetWidth() + kCellPadding);
}

void BaseListCtrl2::ItemDoubleClicked(int) {}

void BaseListCtrl2::OnContextMenu(wxContextMenuEvent& event) {
    // With no menu set, or one that shows nothing, the event is skipped so the default handling
    // still runs.
    if (!contextMenu_ || !contextMenu_(event.GetPosition())) {
        event.Skip();
    }
}

void BaseListCtrl2::OnItemActivated(wxListEvent& event) {
    ItemDoubleClicked(static_cast<int>(event.GetIndex()));
    event.Skip();
}
