/*
 * Keeps its own list of pointers into the shared rows, taking the rows whose type matches the
 * filter exactly. Sorting this list reorders only those pointers, never the shared rows. Each load
 * scans the shared rows for ids not seen before, so a row is added at most once, whatever order
 * the shared rows are in.
 */
#include "scheduler_ui/panes/SimpleLogListFilter.h"

#include "scheduler_ui/controls/LoadingNotice.h"

namespace {

constexpr uint32_t kFilterIntervalMs = 5000;

} // namespace

CSimpleLogListFilter::CSimpleLogListFilter(SharedLogRows& shared, const std::u16string& filterType)
    : CBaseSimpleLogList(shared), filterType_(filterType) {}

CSimpleLogListFilter::~CSimpleLogListFilter() {
    Stop();
}

uint32_t CSimpleLogListFilter::GetRefreshInterval() {
    return kFilterIntervalMs;
}

const Scheduler::Db::SimpleLog* CSimpleLogListFilter::RowAt(int row) const {
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[row] : nullptr;
}

size_t CSimpleLogListFilter::ShownRowCount() const {
    return rows_.size();
}

void CSimpleLogListFilter::SortShownRows() {
    // Reorders this list's pointers only; the shared order and the "All" tab stay as they are.
    SharedLogRows::SortRows(rows_, sortColumn_, ascending_);
}

int CSimpleLogListFilter::GetItemImage(int row, int column) const {
    if (column != kLogType) {
        return -1;
    }
    Threading::ScopedLock hold(&shared_.GetLock());
    const Scheduler::Db::SimpleLog* entry = RowAt(row);
    // The list's image list holds a single icon, at index 0.
    return entry != nullptr && entry->GetSimpleLogType() == filterType_ ? 0 : -1;
}

// Every shared row is examined once, so a row not yet examined shows as a count below theirs.
bool CSimpleLogListFilter::NeedsRefresh() {
    Threading::ScopedLock hold(&shared_.GetLock());
    return examined_.size() < shared_.GetRows().size();
}

void CSimpleLogListFilter::LoadData() {
    Threading::ScopedLock hold(&shared_.GetLock());
    // The shared lock is held across the shared load and the scan, so the shared rows cannot
    // change between them.
    CBaseSimpleLogList::LoadData();
    LoadingNotice notice(shared_.GetMainFrame());
    for (const auto& row : shared_.GetRows()) {
        // The shared rows are re-sorted in place, so a row's position says nothing; the id set
        // records what was seen. insert returns false for an id already examined.
        if (!examined_.insert(row->GetPrimaryKeyValue()).second) {
            continue;
        }
        if (row->GetSimpleLogType() == filterType_) {
            rows_.push_back(row.get());
        }
    }
}
