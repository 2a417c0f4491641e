/*
 * Loads the scheduler's log entries into rows that the pane's lists share, and keeps those rows
 * sorted. Load reads the log's greatest id first, then queries for entries from today's midnight
 * whose id is above the last loaded one, appends them and re-sorts. HasNewerRows compares the
 * log's greatest id with the last loaded id, so a list's check leads to a load only when the log
 * has grown. Checks, loads and sorts all hold the same lock, so none of them interleave.
 */
#include "scheduler_ui/panes/SharedLogRows.h"

#include "data/Criterion.h"
#include "data/ObjectQuery.h"
#include "data/db/SimpleLog.h"
#include "scheduler_ui/controls/LoadingNotice.h"
#include "scheduler_ui/controls/RowOrder.h"
#include "wx_common/LocalDay.h"

#include <algorithm>
#include <string>

namespace {

// Each column's kind tells RowOrder::Sort how to compare that column's values; a sort column must
// be one of these names. The table is a function-local static, so it is built once, on first use.
const RowOrder::ColumnKinds& LogColumns() {
    static const RowOrder::ColumnKinds kColumns{{u"SimpleLogID", RowOrder::Kind::Integer},
                                                {u"SimpleLogDateTime", RowOrder::Kind::Integer64},
                                                {u"SimpleLogEntry", RowOrder::Kind::Text},
                                                {u"SimpleLogType", RowOrder::Kind::Text},
                                                {u"SimpleLogGroup", RowOrder::Kind::Text}};
    return kColumns;
}

// Criterion values are text, so numbers go in as decimal digits, e.g. -5 becomes u"-5". The ASCII
// digits widen one char16_t each.
std::u16string Decimal(int64_t value) {
    std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

SharedLogRows::SharedLogRows(std::unique_ptr<DataManager::SharedMemSqliteConnection> database,
                             WindowHandle mainFrame)
    : database_(std::move(database)), mainFrame_(mainFrame) {}

// Before any load, lastLoadedId_ is 0, so any entry with a positive id counts as newer.
bool SharedLogRows::HasNewerRows() {
    Threading::ScopedLock hold(&lock_);
    return Scheduler::Db::SimpleLog::GetMaxSimpleLogId(*database_) > lastLoadedId_;
}

void SharedLogRows::Load(const std::u16string& sortColumn, bool ascending) {
    Threading::ScopedLock hold(&lock_);
    LoadingNotice notice(mainFrame_);
    // Both conditions must hold: entries from before midnight are never loaded, and the id bound
    // keeps an entry from being loaded twice.
    int64_t midnight = LocalDayOf(SecondsNow()).midnight;
    // Read before the query, so the id can only be lower than or equal to the ids the query
    // returns.
    int32_t greatestId = Scheduler::Db::SimpleLog::GetMaxSimpleLogId(*database_);
    DataManager::Search::Criterion today(u"SimpleLogDateTime", DataManager::Search::kGreaterOrEqual,
                                         Decimal(midnight));
    DataManager::Search::Criterion newer(u"SimpleLogID", DataManager::Search::kGreater,
                                         Decimal(lastLoadedId_));
    today.Chain(newer, DataManager::Search::kAnd);
    Scheduler::Db::Search::QuerySimpleLog query(&today);
    Rows loaded = DataManager::Search::RunQuery(*database_, query);
    // An entry written between the two reads comes with the rows, above the greatest id read
    // before them: the last loaded id takes it into account, so that no later load brings it again.
    int32_t lastLoaded = std::max(lastLoadedId_, greatestId);
    // Worked example: lastLoadedId_ 10, greatestId 12, and the query returns 11, 12 and 13 (13
    // written between the reads); lastLoaded ends at 13.
    for (auto& row : loaded) {
        lastLoaded = std::max(lastLoaded, row->GetFieldInt(u"SimpleLogID"));
        rows_.push_back(std::move(row));
    }
    // New rows are appended at the end, so they need a re-sort; with nothing new, the existing
    // order stays.
    if (!loaded.empty()) {
        Sort(sortColumn, ascending);
    }
    // Stored only after every row is appended. If the query throws first, both the rows and the id
    // stay as they were.
    lastLoadedId_ = lastLoaded;
}

// Load calls this while already holding the lock; the recursive lock lets it take the lock again.
void SharedLogRows::Sort(const std::u16string& sortColumn, bool ascending) {
    Threading::ScopedLock hold(&lock_);
    SortRows(rows_, sortColumn, ascending);
}

template <typename RowList>
void SharedLogRows::SortRows(RowList& rows, const std::u16string& sortColumn, bool ascending) {
    RowOrder::Sort(rows, LogColumns(), sortColumn, ascending);
}

// Explicit instantiations for the owning rows and for the filter lists' plain pointers, so other
// files can call the template defined here.
template void SharedLogRows::SortRows(Rows& rows, const std::u16string& sortColumn, bool ascending);
template void SharedLogRows::SortRows(std::vector<Scheduler::Db::SimpleLog*>& rows,
                                      const std::u16string& sortColumn, bool ascending);
