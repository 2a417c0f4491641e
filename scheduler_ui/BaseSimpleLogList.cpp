#include "scheduler_ui/BaseSimpleLogList.h"

#include "scheduler_ui/TimeText.h"
#include "scheduler_ui/WxText.h"

#include <algorithm>
#include <ctime>

CBaseSimpleLogList::CBaseSimpleLogList(SharedLogRows& shared) : shared_(shared) {}

void CBaseSimpleLogList::CreateColumns() {
    AppendColumn("Log Type", wxLIST_FORMAT_LEFT, 100);
    AppendColumn("Group", wxLIST_FORMAT_LEFT, 150);
    AppendColumn("Text", wxLIST_FORMAT_LEFT, 250);
    AppendColumn("Time", wxLIST_FORMAT_LEFT, TimeColumnWidth());
}

// At least the list's own width, and wide enough for a whole time in this font: the theme's font
// may be wider than the one the width was chosen for, and a cut time hides the hour.
int CBaseSimpleLogList::TimeColumnWidth() const {
    constexpr int kTimeColumnWidth = 90;
    constexpr int kCellPadding = 16;
    std::tm longest{}; // two-digit month, day and hour: the longest text a time takes
    longest.tm_year = 2026 - 1900;
    longest.tm_mon = 11;
    longest.tm_mday = 28;
    longest.tm_hour = 22;
    longest.tm_min = 58;
    longest.tm_sec = 58;
    longest.tm_isdst = -1;
    const int widest = GetTextExtent(ToWx(FormatTimeText(static_cast<int64_t>(std::mktime(&longest))))).GetWidth();
    return std::max(kTimeColumnWidth, widest + kCellPadding);
}

std::u16string CBaseSimpleLogList::GetItemText(int row, int column) const {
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
    static const char16_t* const kSortColumns[] = {u"SimpleLogType", u"SimpleLogGroup", u"SimpleLogEntry",
                                                   u"SimpleLogID"};
    Threading::ScopedLock hold(&shared_.GetLock());
    if (column >= kLogType && column <= kTime) {
        sortColumn_ = kSortColumns[column];
    }
    ascending_ = !ascending_;
    SortShownRows();
    SetItemCount(0);
    ShowRowCount();
}
