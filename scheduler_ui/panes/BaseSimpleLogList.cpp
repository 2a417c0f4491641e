/*
 * Gives the Logs pane's lists their columns, cell texts, sorting and load over rows kept in
 * SharedLogRows, while each subclass decides which rows it shows. Reads, loads and sorts all take
 * the shared lock.
 */
#include "scheduler_ui/panes/BaseSimpleLogList.h"

#include "wx_common/TimeText.h"
#include "wx_common/WxText.h"

CBaseSimpleLogList::CBaseSimpleLogList(SharedLogRows& shared) : shared_(shared) {}

void CBaseSimpleLogList::CreateColumns() {
    AppendColumn("Log Type", wxLIST_FORMAT_LEFT, 100);
    AppendColumn("Group", wxLIST_FORMAT_LEFT, 150);
    AppendColumn("Text", wxLIST_FORMAT_LEFT, 250);
    AppendColumn("Time", wxLIST_FORMAT_LEFT, TimeColumnWidth(90));
}

std::u16string CBaseSimpleLogList::GetItemText(int row, int column) const {
    // The refresh thread's LoadData replaces rows under this same lock, so a row can't change
    // while its text is read.
    Threading::ScopedLock hold(&shared_.GetLock());
    const Scheduler::Db::SimpleLog* entry = RowAt(row);
    if (entry == nullptr) {
        return u"";
    }
    switch (column) {
    case kLogType:
        return entry->GetSimpleLogType();
    case kGroup:
        return entry->GetSimpleLogGroup();
    case kText:
        return entry->GetSimpleLogEntry();
    case kTime:
        // Time cells are formatted from the stored 64-bit field.
        return FormatTimeText(entry->GetFieldInt64(u"SimpleLogDateTime"));
    default:
        return u"";
    }
}

int CBaseSimpleLogList::GetRowCount() const {
    Threading::ScopedLock hold(&shared_.GetLock());
    return static_cast<int>(ShownRowCount());
}

bool CBaseSimpleLogList::NeedsRefresh() {
    return shared_.HasNewerRows();
}

void CBaseSimpleLogList::LoadData() {
    Threading::ScopedLock hold(&shared_.GetLock());
    shared_.Load(sortColumn_, ascending_);
}

void CBaseSimpleLogList::OnColumnClick(int column) {
    // Indexed by Column, so the Time column sorts by SimpleLogID.
    static const char16_t* const kSortColumns[] = {u"SimpleLogType", u"SimpleLogGroup", u"SimpleLogEntry",
                                                   u"SimpleLogID"};
    Threading::ScopedLock hold(&shared_.GetLock());
    if (column >= kLogType && column <= kTime) {
        sortColumn_ = kSortColumns[column];
    }
    // Each click flips the direction, even on a new column; from the default, the first click
    // sorts ascending.
    ascending_ = !ascending_;
    SortShownRows();
    SetItemCount(0);
    ShowRowCount();
}
