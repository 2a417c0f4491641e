#pragma once

#include "data/SharedMemSqliteConnection.h"
#include "data/view/ExpandedJobsView.h"
#include "scheduler_ui/VirtListCtrl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The list of the Scheduled Jobs view: the occurrences of every schedule in a date window around
// today (NumberOfPastDays before today's local midnight to NumberOfFutureDays after today's last
// second), with their status and run times. Its refresh thread reloads them over a connection of
// its own whenever the version of "ExpandedScheduledItems" moved, telling the main frame around
// each load (kLoadingData), and hands the rows to the UI thread, which puts them in place, so
// painting never waits for the database. Rows are named by their occurrence's id.
class CScheduledJobsViewList : public VirtListCtrl {
public:
    enum Column { kJobName, kScheduledFor, kStatus, kStatusDescription, kStartedAt, kFinishedAt };

    // Builds the list's own connection to the main database.
    CScheduledJobsViewList();
    ~CScheduledJobsViewList() override;

    // Makes the refresh thread reload at its next pass, changed version or not.
    void RequestRefresh();
    // A copy of the row, for a command to work on; null for a row the list does not hold (a load
    // may have replaced the rows before the control learned their new count).
    std::unique_ptr<Scheduler::DbView::ExpandedJobsView> CopyRow(int row) const;
    // The selected rows, in increasing order.
    std::vector<int> SelectedRows() const;
    // The date window of the last load.
    int64_t GetWindowStart() const;
    int64_t GetWindowEnd() const;

protected:
    std::u16string GetItemText(int row, int column) const override;
    int GetItemImage(int row, int column) const override;
    int GetRowCount() const override;
    void OnColumnClick(int column) override;
    void CreateColumns() override;
    std::u16string GetRowId(int row) const override;
    void TakeLoadedRows() override;
    bool NeedsRefresh() override;
    void LoadData() override;

private:
    using Rows = std::vector<std::unique_ptr<Scheduler::DbView::ExpandedJobsView>>;

    Rows QueryWindow(int64_t start, int64_t end);
    void SortRows(Rows& rows) const;

    // A finished load that waits for the UI thread.
    struct Load {
        Rows rows;
        int64_t windowStart = 0;
        int64_t windowEnd = 0;
    };

    Rows rows_;
    std::unique_ptr<Load> loaded_;
    std::u16string sortColumn_ = u"OccurrenceDateTime";
    bool ascending_ = false;
    std::unique_ptr<DataManager::SharedMemSqliteConnection> database_;
    int64_t windowStart_ = 0;
    int64_t windowEnd_ = 0;
    int seenVersion_ = -1;
    std::u16string versionTable_;
};
