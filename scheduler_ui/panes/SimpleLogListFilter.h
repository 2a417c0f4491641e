#pragma once

#include "scheduler_ui/panes/BaseSimpleLogList.h"

#include <set>
#include <string>
#include <vector>

// The "Errors" and "Warnings" tabs of the Logs pane: the shared rows whose type is exactly the
// filter's, each listed once. Every 5 seconds the list looks for shared rows it has not examined
// yet; its load first runs the shared load, then examines the new rows in the shared order.
class CSimpleLogListFilter : public CBaseSimpleLogList {
public:
    CSimpleLogListFilter(SharedLogRows& shared, const std::u16string& filterType);
    ~CSimpleLogListFilter() override;

protected:
    int GetItemImage(int row, int column) const override;
    uint32_t GetRefreshInterval() override;
    bool NeedsRefresh() override;
    void LoadData() override;
    const Scheduler::Db::SimpleLog* RowAt(int row) const override;
    void SortShownRows() override;
    size_t ShownRowCount() const override;

private:
    std::u16string filterType_;
    // Rows of the shared rows, which own them; they are never removed while the pane lives.
    std::vector<Scheduler::Db::SimpleLog*> rows_;
    // The SimpleLogIDs of the shared rows examined so far.
    std::set<std::u16string> examined_;
};
