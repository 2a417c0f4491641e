#include "scheduler_ui/views/ScheduledJobsViewList.h"

#include "data/RunStatus.h"
#include "data/TableChanges.h"
#include "data/db/DataObjectVersion.h"
#include "data/db/SimpleLog.h"
#include "scheduler_ui/context/UiDataContext.h"
#include "scheduler_ui/context/ViewSettings.h"
#include "scheduler_ui/controls/LoadingNotice.h"
#include "scheduler_ui/controls/RowOrder.h"
#include "wx_common/LocalDay.h"
#include "wx_common/TimeText.h"

#include <algorithm>
#include <string>

namespace {

constexpr int64_t kSecondsPerDay = 86400;

const RowOrder::ColumnKinds& SortColumns() {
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
    return kColumns;
}

// A page's rows as the list keeps them.
std::vector<std::unique_ptr<Scheduler::DbView::ExpandedJobsViewRow>>
Packed(const Scheduler::DbView::Search::ExpandedJobsViewPages::Rows& page) {
    std::vector<std::unique_ptr<Scheduler::DbView::ExpandedJobsViewRow>> rows;
    rows.reserve(page.size());
    for (const auto& row : page) {
        rows.push_back(std::make_unique<Scheduler::DbView::ExpandedJobsViewRow>(*row));
    }
    return rows;
}

// A row's place in the order the pages are read, without copying its id.
struct ReadingKey {
    int64_t occurrence;
    std::u16string_view id;
};

ReadingKey ReadingKeyOf(const Scheduler::DbView::ExpandedJobsViewRow& row) {
    return {row.GetFieldInt64(u"OccurrenceDateTime"), row.GetField(u"ExpandedScheduledItemID")};
}

// Whether the row is read after the key (ExpandedJobsViewPages::ComesAfter).
bool ComesAfter(const ReadingKey& row, const Scheduler::DbView::Search::ExpandedJobsViewPages::Key& key) {
    return row.occurrence != key.occurrence ? row.occurrence < key.occurrence
                                            : row.id < std::u16string_view(key.id);
}

// Rows equal in the sort column stand in the order of their ids.
constexpr const char16_t* kTieColumn = u"ExpandedScheduledItemID";

} // namespace

CScheduledJobsViewList::CScheduledJobsViewList(const UiDataContext& data)
    : database_(data.NewMainConnection()), logDatabase_(data.NewLogConnection()),
      mainFrame_(data.GetMainFrameWindow()),
      versionTable_(Scheduler::TableChanges::WideName(Scheduler::TableChanges::kScheduledJobsCounter)) {}

CScheduledJobsViewList::~CScheduledJobsViewList() {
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
    const Row& occurrence = *rows_[row];
    auto timeOrEmpty = [&](const char16_t* column) {
        int64_t time = occurrence.GetFieldInt64(column);
        return time == 0 ? std::u16string() : FormatTimeText(time);
    };
    switch (column) {
    case kJobName:
        return std::u16string(occurrence.GetField(u"JobName"));
    case kScheduledFor:
        return FormatTimeText(occurrence.GetFieldInt64(u"OccurrenceDateTime"));
    case kStatus:
        return Scheduler::RunStatus::Text(occurrence.GetFieldInt(u"Status"));
    case kStatusDescription:
        return std::u16string(occurrence.GetField(u"JobInstanceStatusDescription"));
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
    if (column != kJobName || row < 0 || row >= static_cast<int>(rows_.size())) {
        return -1;
    }
    // The status pictures are in the order of the codes.
    int status = rows_[row]->GetFieldInt(u"Status");
    return Scheduler::RunStatus::IsKnown(status) ? status : -1;
}

int CScheduledJobsViewList::GetRowCount() const {
    Threading::ScopedLock hold(&GetLock());
    return static_cast<int>(rows_.size());
}

void CScheduledJobsViewList::RequestRefresh() {
    Threading::ScopedLock hold(&GetLock());
    seenVersion_ = -1;
    ForceNextCheck();
}

bool CScheduledJobsViewList::NeedsRefresh() {
    int32_t version = Scheduler::Db::DataObjectVersion::GetVersion(*database_, versionTable_);
    Threading::ScopedLock hold(&GetLock());
    return version > seenVersion_;
}

// A number of days from the Settings table, read over the list's own connection (the UI thread's
// connection is no thread's to share). A stored text that is not taken is told in the log once,
// not at every load.
int64_t CScheduledJobsViewList::DaysSetting(const ViewSettings::Number& number) {
    ViewSettings::Reading reading = ViewSettings::Read(*database_, number);
    std::optional<std::u16string>& reported = reportedSettings_[number.name];
    if (reading.refused && reading.refused != reported) {
        Scheduler::Db::SimpleLog::WriteLog(*logDatabase_, u"Warning", u"Scheduled Jobs",
                                           ViewSettings::RefusalText(number, *reading.refused));
    }
    reported = reading.refused;
    return reading.value;
}

void CScheduledJobsViewList::LoadData() {
    LoadingNotice notice(mainFrame_);
    int64_t pastDays = DaysSetting(ViewSettings::kPastDays);
    int64_t futureDays = DaysSetting(ViewSettings::kFutureDays);
    LocalDay today = LocalDayOf(SecondsNow());
    int64_t start = today.midnight - pastDays * kSecondsPerDay;
    int64_t end = today.lastSecond + futureDays * kSecondsPerDay;

    // The version is read before the first page: a change committed during the load only causes
    // one more load, never a missed one.
    int32_t version = Scheduler::Db::DataObjectVersion::GetVersion(*database_, versionTable_);
    size_t pageSize;
    {
        Threading::ScopedLock hold(&GetLock());
        pageSize = pageSize_;
    }
    Pages pages(start, end, pageSize);
    bool first = true;
    while (!pages.AtEnd()) {
        if (IsStopping()) {
            return; // the list is closing; a reload would start afresh
        }
        Rows rows = Packed(pages.Next(*database_));
        HandOver({std::move(rows), first, pages.AtEnd(), pages.LastKey(), start, end});
        first = false;
    }
    Threading::ScopedLock hold(&GetLock());
    seenVersion_ = version;
}

void CScheduledJobsViewList::HandOver(Page page) {
    const bool last = page.last;
    {
        Threading::ScopedLock hold(&GetLock());
        pages_.push_back(std::move(page));
    }
    if (!last) {
        PostDataReady(); // the thread tells of the last page itself
    }
}

// On the UI thread, so a column clicked during the load orders the new rows too.
void CScheduledJobsViewList::TakeLoadedRows() {
    added_.clear();
    std::vector<Page> pages = std::move(pages_);
    pages_.clear();
    for (Page& page : pages) {
        PutPage(page);
    }
}

void CScheduledJobsViewList::PutPage(Page& page) {
    if (page.first) {
        replacedUpTo_.reset();
        windowStart_ = page.windowStart;
        windowEnd_ = page.windowEnd;
    }
    for (const std::unique_ptr<Row>& row : page.rows) {
        const std::u16string_view id = row->GetField(kTieColumn);
        if (rowsById_.count(id) == 0) {
            added_.emplace_back(id);
        }
    }
    // The rows of the earlier load in this page's stretch go: those after the rows this load has
    // put in place, up to the page's last key (to the end of the window for the last page).
    if (sortColumn_ == u"OccurrenceDateTime") {
        ReplaceStretch(page);
    } else {
        ReplaceScattered(page);
    }
    if (page.end) {
        replacedUpTo_ = page.end;
    }
}

// Sorted by the time, the rows stand in the order the pages are read (latest first, ties by id;
// reversed when ascending), so the page's stretch is one run of rows, found by binary searches:
// the page costs time in its own rows, not in the list's.
void CScheduledJobsViewList::ReplaceStretch(Page& page) {
    auto after = [](const std::unique_ptr<Row>& row, const Pages::Key& key) {
        return ComesAfter(ReadingKeyOf(*row), key);
    };
    auto from = rows_.begin();
    auto to = rows_.end();
    const bool toTheEnd = page.last || !page.end;
    if (!ascending_) {
        if (replacedUpTo_) {
            from = std::partition_point(rows_.begin(), rows_.end(),
                                        [&](const auto& row) { return !after(row, *replacedUpTo_); });
        }
        if (!toTheEnd) {
            to = std::partition_point(from, rows_.end(),
                                      [&](const auto& row) { return !after(row, *page.end); });
        }
    } else {
        if (replacedUpTo_) {
            to = std::partition_point(rows_.begin(), rows_.end(),
                                      [&](const auto& row) { return after(row, *replacedUpTo_); });
        }
        if (!toTheEnd) {
            from = std::partition_point(rows_.begin(), to,
                                        [&](const auto& row) { return after(row, *page.end); });
        }
    }
    std::for_each(from, to, [&](const std::unique_ptr<Row>& row) { ForgetRow(*row); });
    // A page comes in the order it is read: the list's order, or its reverse.
    if (ascending_) {
        std::reverse(page.rows.begin(), page.rows.end());
    }
    if (!std::is_sorted(page.rows.begin(), page.rows.end(),
                        *RowOrder::OrderBy(SortColumns(), sortColumn_, ascending_, kTieColumn))) {
        SortRows(page.rows);
    }
    KnowRows(page.rows);
    auto place = rows_.erase(from, to);
    rows_.insert(place, std::make_move_iterator(page.rows.begin()), std::make_move_iterator(page.rows.end()));
}

// Sorted by another column, the stretch's rows stand anywhere: every row is looked at.
void CScheduledJobsViewList::ReplaceScattered(Page& page) {
    auto replaced = [&](const std::unique_ptr<Row>& row) {
        const ReadingKey key = ReadingKeyOf(*row);
        const bool fromThisLoad = replacedUpTo_ && !ComesAfter(key, *replacedUpTo_);
        return !fromThisLoad && (page.last || !page.end || !ComesAfter(key, *page.end));
    };
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                               [&](const std::unique_ptr<Row>& row) {
                                   if (!replaced(row)) {
                                       return false;
                                   }
                                   ForgetRow(*row);
                                   return true;
                               }),
                rows_.end());
    KnowRows(page.rows);
    MergeRows(page.rows);
}

// The ids are the rows' own texts: a row is known while it is in the list, and forgotten before
// it goes.
void CScheduledJobsViewList::KnowRows(const Rows& rows) {
    for (const std::unique_ptr<Row>& row : rows) {
        const std::u16string_view id = row->GetField(kTieColumn);
        rowsById_.erase(id); // an earlier row of the id must not leave its text as the key
        rowsById_.emplace(id, row.get());
    }
}

void CScheduledJobsViewList::ForgetRow(const Row& row) {
    auto known = rowsById_.find(row.GetField(kTieColumn));
    if (known != rowsById_.end() && known->second == &row) {
        rowsById_.erase(known);
    }
}

bool CScheduledJobsViewList::NamesItsRows() const {
    return true;
}

int CScheduledJobsViewList::FindRow(const std::u16string& id) const {
    auto row = rowsById_.find(id);
    return row == rowsById_.end()
               ? -1
               : RowOrder::Find(rows_, row->second, SortColumns(), sortColumn_, ascending_, kTieColumn);
}

bool CScheduledJobsViewList::FindsRowsQuickly() const {
    return true;
}

std::vector<std::u16string> CScheduledJobsViewList::AddedByLastChange() const {
    return added_;
}

std::u16string CScheduledJobsViewList::GetRowId(int row) const {
    return row >= 0 && row < static_cast<int>(rows_.size())
               ? std::u16string(rows_[row]->GetField(u"ExpandedScheduledItemID"))
               : u"";
}

void CScheduledJobsViewList::SortRows() {
    SortRows(rows_);
}

void CScheduledJobsViewList::SortRows(Rows& rows) const {
    RowOrder::Sort(rows, SortColumns(), sortColumn_, ascending_, kTieColumn);
}

void CScheduledJobsViewList::MergeRows(Rows& added) {
    RowOrder::MergeSorted(rows_, added, SortColumns(), sortColumn_, ascending_, kTieColumn);
}

void CScheduledJobsViewList::OnColumnClick(int column) {
    static const char16_t* const kSortColumns[] = {u"JobName",   u"OccurrenceDateTime",
                                                   u"Status",    u"JobInstanceStatusDescription",
                                                   u"StartedAt", u"FinishedAt"};
    ChangeRowsKeepingSelection([this, column] {
        added_.clear();
        if (column >= kJobName && column <= kFinishedAt) {
            sortColumn_ = kSortColumns[column];
        }
        ascending_ = !ascending_;
        SortRows();
    });
}

std::unique_ptr<Scheduler::DbView::ExpandedJobsView> CScheduledJobsViewList::CopyRow(int row) const {
    Threading::ScopedLock hold(&GetLock());
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return nullptr;
    }
    return rows_[row]->ToView();
}

std::optional<int32_t> CScheduledJobsViewList::StatusAt(int row) const {
    Threading::ScopedLock hold(&GetLock());
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return std::nullopt;
    }
    return rows_[row]->GetFieldInt(u"Status");
}

std::vector<int> CScheduledJobsViewList::SelectedRows() const {
    std::vector<int> rows;
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        rows.push_back(static_cast<int>(row));
    }
    return rows;
}

int64_t CScheduledJobsViewList::GetWindowStart() const {
    Threading::ScopedLock hold(&GetLock());
    return windowStart_;
}

int64_t CScheduledJobsViewList::GetWindowEnd() const {
    Threading::ScopedLock hold(&GetLock());
    return windowEnd_;
}

void CScheduledJobsViewList::SetPageSize(size_t rows) {
    Threading::ScopedLock hold(&GetLock());
    pageSize_ = rows;
}
