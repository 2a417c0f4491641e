/*
 * Shows the shared rows themselves, in their shared order. Sorting this list re-sorts the very
 * rows the filter lists point into.
 */
#include "scheduler_ui/panes/SimpleLogListAll.h"

CSimpleLogListAll::~CSimpleLogListAll() {
    Stop();
}

// The shared rows can outnumber this list's own count. Any index outside them gives null rather
// than a row.
const Scheduler::Db::SimpleLog* CSimpleLogListAll::RowAt(int row) const {
    const SharedLogRows::Rows& rows = shared_.GetRows();
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[row].get() : nullptr;
}

size_t CSimpleLogListAll::ShownRowCount() const {
    return shared_.GetRows().size();
}

void CSimpleLogListAll::SortShownRows() {
    shared_.Sort(sortColumn_, ascending_);
}

int CSimpleLogListAll::GetItemImage(int row, int column) const {
    if (column != kLogType) {
        return -1;
    }
    Threading::ScopedLock hold(&shared_.GetLock());
    const Scheduler::Db::SimpleLog* entry = RowAt(row);
    if (entry == nullptr) {
        return -1;
    }
    // Only the three known types get an icon; any other type shows none (-1).
    std::u16string type = entry->GetSimpleLogType();
    if (type == u"Info") {
        return kInfoImage;
    }
    if (type == u"Warning") {
        return kWarningImage;
    }
    return type == u"Error" ? kErrorImage : -1;
}
