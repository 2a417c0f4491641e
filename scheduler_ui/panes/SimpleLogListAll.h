#pragma once

#include "scheduler_ui/panes/BaseSimpleLogList.h"

// The "All" tab of the Logs pane: every shared row, with the icon of its type. Its row count
// follows only its own loads (and sorts): rows a filter's load brought show at its next load.
class CSimpleLogListAll : public CBaseSimpleLogList {
public:
    enum Image { kInfoImage = 0, kWarningImage = 1, kErrorImage = 2 };
    using CBaseSimpleLogList::CBaseSimpleLogList;
    ~CSimpleLogListAll() override;

protected:
    int GetItemImage(int row, int column) const override;
    const Scheduler::Db::SimpleLog* RowAt(int row) const override;
    void SortShownRows() override;
    size_t ShownRowCount() const override;
};
