#pragma once

#include "data/SharedMemSqliteConnection.h"
#include "data/view/ExpandedJobsView.h"
#include "data/view/ExpandedJobsViewPages.h"
#include "data/view/ExpandedJobsViewRow.h"
#include "scheduler_ui/context/ViewSettings.h"
#include "scheduler_ui/controls/VirtListCtrl.h"
#include "wx_common/LiveWindows.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class UiDataContext;

// The list of the Scheduled Jobs view: the occurrences of every schedule in a date window around
// today (NumberOfPastDays before today's local midnight to NumberOfFutureDays after today's last
// second), with their status and run times. Its refresh thread reloads them over a connection of
// its own whenever the version of "ExpandedScheduledItems" moved, telling the main frame around
// each load (kLoadingData), and hands the rows to the UI thread, which puts them in place, so
// painting never waits for the database. Rows are named by their occurrence's id.
//
// A load reads the window in pages, latest first (ExpandedJobsViewPages), and hands each page over
// as it comes: the rows of a page take the place of the shown rows in the stretch of the window
// that the page covers, so a first load shows its first rows at once, a reload shows the earlier
// rows beyond the pages read so far until their own pages come, and a row kept selected stays in
// the list throughout. Neither the service nor the list ever holds the window as one result, and the
// list holds each row packed (ExpandedJobsViewRow), not as a row object. It finds a row by its id
// without walking the rows, so keeping the selection across a page costs time in the selected
// rows and the page, not in the window's length.
class CScheduledJobsViewList : public VirtListCtrl {
public:
    enum Column { kJobName, kScheduledFor, kStatus, kStatusDescription, kStartedAt, kFinishedAt };

    // Builds the list's own connection to the main database of the context, and tells the
    // context's main frame of its loads.
    explicit CScheduledJobsViewList(const UiDataContext& data);
    ~CScheduledJobsViewList() override;

    // Makes the refresh thread reload at its next pass, changed version or not.
    void RequestRefresh();
    // A copy of the row, for a command to work on; null for a row the list does not hold (a load
    // may have replaced the rows before the control learned their new count).
    std::unique_ptr<Scheduler::DbView::ExpandedJobsView> CopyRow(int row) const;
    // The row's status; none for a row the list does not hold.
    std::optional<int32_t> StatusAt(int row) const;
    // The selected rows, in increasing order.
    std::vector<int> SelectedRows() const;
    // The date window of the last load.
    int64_t GetWindowStart() const;
    int64_t GetWindowEnd() const;
    // The rows read by one exchange of a load.
    void SetPageSize(size_t rows);

protected:
    std::u16string GetItemText(int row, int column) const override;
    int GetItemImage(int row, int column) const override;
    int GetRowCount() const override;
    void OnColumnClick(int column) override;
    void CreateColumns() override;
    bool NamesItsRows() const override;
    std::u16string GetRowId(int row) const override;
    int FindRow(const std::u16string& id) const override;
    bool FindsRowsQuickly() const override;
    std::vector<std::u16string> AddedByLastChange() const override;
    void TakeLoadedRows() override;
    bool NeedsRefresh() override;
    void LoadData() override;

private:
    using Row = Scheduler::DbView::ExpandedJobsViewRow;

    int64_t DaysSetting(const ViewSettings::Number& number);
    using Rows = std::vector<std::unique_ptr<Row>>;
    using Pages = Scheduler::DbView::Search::ExpandedJobsViewPages;

    // A page of a load that waits for the UI thread.
    struct Page {
        Rows rows;
        bool first = false;            // the load's first page
        bool last = false;             // the load's last page: no rows of the window come after it
        std::optional<Pages::Key> end; // the key of its last row
        int64_t windowStart = 0;
        int64_t windowEnd = 0;
    };

    void HandOver(Page page);
    // UI thread: the page's rows take the place of the shown rows in its stretch of the window.
    void PutPage(Page& page);
    // UI thread, lock held: the shown rows put in the list's order; the added rows merged in.
    void SortRows();
    void SortRows(Rows& rows) const;
    void MergeRows(Rows& added);
    void ReplaceStretch(Page& page);
    void ReplaceScattered(Page& page);
    void KnowRows(const Rows& rows);
    void ForgetRow(const Row& row);

    // The rows in the list's order, ties by id, so that a row is found by a binary search; and
    // each row by its id. A load tells the rows it added that were not there (UI thread).
    Rows rows_;
    std::unordered_map<std::u16string_view, const Row*> rowsById_;
    std::vector<std::u16string> added_;
    std::vector<Page> pages_; // loaded, waiting for the UI thread
    // How far the load in progress has replaced the shown rows (UI thread); the rows up to this key
    // are the load's own, those after it are from the load before.
    std::optional<Pages::Key> replacedUpTo_;
    size_t pageSize_ = Pages::kDefaultPageSize;
    std::u16string sortColumn_ = u"OccurrenceDateTime";
    bool ascending_ = false;
    std::unique_ptr<DataManager::SharedMemSqliteConnection> database_;
    std::unique_ptr<DataManager::SharedMemSqliteConnection> logDatabase_;
    // Refresh thread: the stored text of each setting that the last load did not take.
    std::map<std::u16string, std::optional<std::u16string>> reportedSettings_;
    WindowHandle mainFrame_;
    int64_t windowStart_ = 0;
    int64_t windowEnd_ = 0;
    int seenVersion_ = -1;
    std::u16string versionTable_;
};
