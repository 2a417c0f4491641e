#pragma once

#include "scheduler_ui/controls/VirtListCtrl.h"
#include "scheduler_ui/panes/SharedLogRows.h"

// The base of the Logs pane's lists: the four columns, the texts of a row, its sort settings and
// the shared load. Every list reads the rows under the shared rows' lock.
class CBaseSimpleLogList : public VirtListCtrl {
public:
    enum Column { kLogType = 0, kGroup = 1, kText = 2, kTime = 3 };

    explicit CBaseSimpleLogList(SharedLogRows& shared);

    // Makes the refresh thread check at its next pass.
    void RequestCheck() { ForceNextCheck(); }

protected:
    // The row the list shows at the position; null past its end. Under the shared lock.
    virtual const Scheduler::Db::SimpleLog* RowAt(int row) const = 0;
    // Sorts the rows the list shows by its sort settings. Under the shared lock.
    virtual void SortShownRows() = 0;
    virtual size_t ShownRowCount() const = 0;

    std::u16string GetItemText(int row, int column) const override;
    int GetRowCount() const override;
    void OnColumnClick(int column) override;
    void CreateColumns() override;
    bool NeedsRefresh() override;
    void LoadData() override;

    SharedLogRows& shared_;
    std::u16string sortColumn_ = u"SimpleLogID";
    bool ascending_ = false;
};
