/*
 * Loads, sorts and serves the rows of the Scheduled Jobs list. On the refresh thread, NeedsRefresh
 * and LoadData read the table version and the window settings over the list's own connection,
 * query the occurrences in the window and park them in loaded_. On the UI thread, TakeLoadedRows
 * then sorts them and swaps them into rows_. The list lock guards rows_, loaded_, the sort state,
 * the window bounds and seenVersion_, and the paint callbacks read rows_ under it.
 */
#include "scheduler_ui/ScheduledJobsViewList.h"

#include "data/Criterion.h"
#include "data/ObjectQuery.h"
#include "data/db/DataObjectVersion.h"
#include "data/db/ExpandedScheduledItem.h"
#include "data/db/Setting.h"
#include "scheduler_ui/JobInstanceStatusText.h"
#include "scheduler_ui/LoadingNotice.h"
#include "scheduler_ui/LocalDay.h"
#include "scheduler_ui/RowOrder.h"
#include "scheduler_ui/TimeText.h"
#include "scheduler_ui/UiDataContext.h"

#include <string>

namespace {

using DataManager::Search::Criterion;

constexpr int64_t kSecondsPerDay = 86400;
// A status from 0 to 10 is used directly as the image index; any other status shows no image.
constexpr int kStatusCount = 11;

// A number of days from the Settings table, or the default when there is no such row. Read over
// the list's own connection: the UI thread's connection is no thread's to share.
int64_t DaysSetting(DataManager::Database& database, const std::u16string& name, int32_t fallback) {
    Scheduler::Db::Setting setting = Scheduler::Db::Setting::GetSettingByName(name, database);
    // A missing row gives the fallback, so a fresh database shows 1 past day and 365 future days.
    return setting.Exists(database) ? setting.GetFieldInt(u"SettingValue") : fallback;
}

// The digits are ASCII, so widening each char gives the UTF-16 text used in the query criteria.
std::u16string Decimal(int64_t value) {
    std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

// versionTable_ names the expanded-items table, whose version NeedsRefresh and LoadData compare
// with seenVersion_.
CScheduledJobsViewList::CScheduledJobsViewList()
    : database_(UiDataContext::Instance().NewMainConnection()),
      versionTable_(Scheduler::Db::ExpandedScheduledItem().GetTableName()) {}

CScheduledJobsViewList::~CScheduledJobsViewList() {
    // Stops the refresh thread here, while the connection and the rows it uses still exist; the
    // base destructor's Stop would run only after these members are gone.
    Stop();
}

void CScheduledJobsViewList::CreateColumns() {
    AppendColumn("Job Name", wxLIST_FORMAT_LEFT, 150);
    AppendColumn("Scheduled for", wxLIST_FORMAT_LEFT, TimeColumnWidth(150));
    AppendColumn("Status", wxLIST_FORMAT_LEFT, 90);
    AppendColumn("Status Description", wxLIST_FORMAT_LEFT, 180);
    AppendColumn("Started at", wxLIST_FORMAT_LEFT, TimeColumnWidth(150));
    AppendColumn("Finished at", wxLIST_FORMAT_LEFT, TimeColumnWidth(150));
}

std::u16string CScheduledJobsViewList::GetItemText(int row, int column) const {
    Threading::ScopedLock hold(&GetLock());
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return u"";
    }
    const Scheduler::DbView::ExpandedJobsView& occurrence = *rows_[row];
    auto timeOrEmpty = [&](const char16_t* column) {
        int64_t time = occurrence.GetFieldInt64(column);
        // A time of 0 shows as an empty cell rather than a formatted time.
        return time == 0 ? std::u16string() : FormatTimeText(time);
    };
    switch (column) {
    case kJobName:
        return occurrence.GetJobName();
    case kScheduledFor:
        return FormatTimeText(occurrence.GetFieldInt64(u"OccurrenceDateTime"));
    case kStatus:
        return JobInstanceStatusText(occurrence.GetFieldInt(u"Status"));
    case kStatusDescription:
        return occurrence.GetJobInstanceStatusDescription();
    case kStartedAt:
        return timeOrEmpty(u"StartedAt");
    case kFinishedAt:
        return timeOrEmpty(u"FinishedAt");
    default:
        return u"";
    }
}

int CScheduledJobsViewList::GetItemImage(int row, int column) const {
    Threading::ScopedLock hold(&GetLock());
    // Only the Job Name column carries an image.
    if (column != kJobName || row < 0 || row >= static_cast<int>(rows_.size())) {
        return -1;
    }
    int status = rows_[row]->GetFieldInt(u"Status");
    return status >= 0 && status < kStatusCount ? status : -1;
}

int CScheduledJobsViewList::GetRowCount() const {
    Threading::ScopedLock hold(&GetLock());
    return static_cast<int>(rows_.size());
}

void CScheduledJobsViewList::RequestRefresh() {
    Threading::ScopedLock hold(&GetLock());
    // With -1 stored, the next NeedsRefresh is true for any version of 0 or more.
    seenVersion_ = -1;
    ForceNextCheck();
}

bool CScheduledJobsViewList::NeedsRefresh() {
    // The version is read before the lock is taken, so a slow database read never holds up
    // painting.
    int32_t version = Scheduler::Db::DataObjectVersion::GetVersion(*database_, versionTable_);
    Threading::ScopedLock hold(&GetLock());
    return version > seenVersion_;
}

void CScheduledJobsViewList::LoadData() {
    // The notice's destructor tells the main frame that the load ended on every way out, a throw
    // included.
    LoadingNotice notice;
    int64_t pastDays = DaysSetting(*database_, u"NumberOfPastDays", 1);
    int64_t futureDays = DaysSetting(*database_, u"NumberOfFutureDays", 365);
    LocalDay today = LocalDayOf(SecondsNow());
    int64_t start = today.midnight - pastDays * kSecondsPerDay;
    // Example: with the defaults of 1 and 365 and today's midnight at M on a 24-hour day, the
    // window is M - 86400 to M + 86399 + 31536000.
    int64_t end = today.lastSecond + futureDays * kSecondsPerDay;

    // The version is read before the query: a change committed in between only causes one more
    // load, never a missed one.
    int32_t version = Scheduler::Db::DataObjectVersion::GetVersion(*database_, versionTable_);
    // The query runs without the lock; only the hand-over below holds it, so painting does not
    // wait for the load.
    auto load = std::make_unique<Load>(Load{QueryWindow(start, end), start, end});
    Threading::ScopedLock hold(&GetLock());
    // A load that the UI thread has not taken yet is dropped and replaced by this one.
    loaded_ = std::move(load);
    seenVersion_ = version;
}

// Sorted here, on the UI thread, so a column clicked during the load orders the new rows too.
void CScheduledJobsViewList::TakeLoadedRows() {
    // With no load waiting, a second data-ready message after the rows were taken changes nothing.
    if (!loaded_) {
        return;
    }
    std::unique_ptr<Load> load = std::move(loaded_);
    // Sorting here applies a sort column chosen while the load ran to the new rows.
    SortRows(load->rows);
    // The old rows end up in load and are freed when it goes out of scope.
    rows_.swap(load->rows);
    windowStart_ = load->windowStart;
    windowEnd_ = load->windowEnd;
}

std::u16string CScheduledJobsViewList::GetRowId(int row) const {
    // Reads rows_ without locking because its caller, ChangeRowsKeepingSelection, holds the list
    // lock.
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[row]->GetExpandedScheduledItemID() : u"";
}

CScheduledJobsViewList::Rows CScheduledJobsViewList::QueryWindow(int64_t start, int64_t end) {
    Criterion from(u"OccurrenceDateTime", DataManager::Search::kGreaterOrEqual, Decimal(start));
    Criterion to(u"OccurrenceDateTime", DataManager::Search::kLessOrEqual, Decimal(end));
    const Criterion* root = nullptr;
    // A bound of 0 is left out: two non-zero bounds are chained with AND, one gives a single
    // criterion, and two zeros pass no criterion. root points at the local criteria, which live
    // until RunQuery returns.
    if (start != 0 && end != 0) {
        from.Chain(to, DataManager::Search::kAnd);
        root = &from;
    } else if (start != 0) {
        root = &from;
    } else if (end != 0) {
        root = &to;
    }
    Scheduler::DbView::Search::QueryExpandedJobsView query(root);
    return DataManager::Search::RunQuery(*database_, query);
}

void CScheduledJobsViewList::SortRows(Rows& rows) const {
    // Only the columns named here sort; RowOrder::Sort leaves the rows as they are for any other
    // column. The time columns compare as 64-bit numbers.
    static const RowOrder::ColumnKinds kColumns{
        {u"JobID", RowOrder::Kind::Text},
        {u"JobName", RowOrder::Kind::Text},
        {u"JobDescription", RowOrder::Kind::Text},
        {u"JobGroupID", RowOrder::Kind::Text},
        {u"ScheduledItemID", RowOrder::Kind::Text},
        {u"ScheduledItemDescription", RowOrder::Kind::Text},
        {u"ExpandedScheduledItemID", RowOrder::Kind::Text},
        {u"JobInstanceID", RowOrder::Kind::Text},
        {u"JobInstanceStatusDescription", RowOrder::Kind::Text},
        {u"OccurrenceDateTime", RowOrder::Kind::Integer64},
        {u"InvokedDateTime", RowOrder::Kind::Integer64},
        {u"StartedAt", RowOrder::Kind::Integer64},
        {u"FinishedAt", RowOrder::Kind::Integer64},
        {u"Status", RowOrder::Kind::Integer},
        {u"JobIsActive", RowOrder::Kind::Flag},
        {u"ScheduledItemIsActive", RowOrder::Kind::Flag},
    };
    std::u16string column;
    bool ascending;
    {
        // The sort state is read under the list lock; the sort itself works only on the vector it
        // is given.
        Threading::ScopedLock hold(&GetLock());
        column = sortColumn_;
        ascending = ascending_;
    }
    RowOrder::Sort(rows, kColumns, column, ascending);
}

void CScheduledJobsViewList::OnColumnClick(int column) {
    static const char16_t* const kSortColumns[] = {u"JobName",   u"OccurrenceDateTime",
                                                   u"Status",    u"JobInstanceStatusDescription",
                                                   u"StartedAt", u"FinishedAt"};
    ChangeRowsKeepingSelection([this, column] {
        // The Column enum indexes kSortColumns; a column out of that range keeps the old sort
        // column.
        if (column >= kJobName && column <= kFinishedAt) {
            sortColumn_ = kSortColumns[column];
        }
        // Every click flips the direction, also on a newly chosen column: from the default,
        // OccurrenceDateTime descending, a click on Status sorts Status ascending.
        ascending_ = !ascending_;
        SortRows(rows_);
    });
}

std::unique_ptr<Scheduler::DbView::ExpandedJobsView> CScheduledJobsViewList::CopyRow(int row) const {
    Threading::ScopedLock hold(&GetLock());
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return nullptr;
    }
    // The copy lets a command keep working after a load replaces rows_.
    return std::make_unique<Scheduler::DbView::ExpandedJobsView>(*rows_[row]);
}

std::vector<int> CScheduledJobsViewList::SelectedRows() const {
    std::vector<int> rows;
    // GetNextItem walks forward from -1, so the rows come out in increasing order.
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        rows.push_back(static_cast<int>(row));
    }
    return rows;
}

int64_t CScheduledJobsViewList::GetWindowStart() const {
    // Set by TakeLoadedRows, so the bounds describe the rows shown, not a load that is still
    // waiting.
    Threading::ScopedLock hold(&GetLock());
    return windowStart_;
}

int64_t CScheduledJobsViewList::GetWindowEnd() const {
    Threading::ScopedLock hold(&GetLock());
    return windowEnd_;
}
