#pragma once

#include "scheduler_ui/panes/SharedLogRows.h"

#include <wx/panel.h>

#include <memory>

class CSimpleLogListAll;
class UiDataContext;
class CSimpleLogListFilter;
class wxNotebook;

// The "Logs" pane: today's entries of the scheduler's log in three tabs, "All", "Errors" and
// "Warnings", each a list that refreshes on its own thread from the rows the three share.
class COutputWnd : public wxPanel {
public:
    enum ControlId { kTabs = 1, kAllList = 2, kErrorList = 3, kWarningList = 4 };

    // The lists read over a log connection of the context's and tell its main frame of their loads.
    explicit COutputWnd(const UiDataContext& data);
    // The lists read the shared rows: they go first.
    ~COutputWnd() override;

    // Creates the tabs and the lists and starts their threads; false when a step fails.
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);
    // Makes the "All" list look for new entries at once instead of at its next interval.
    void RequestRefresh();

    CSimpleLogListAll* GetAllList() const { return all_; }
    CSimpleLogListFilter* GetErrorList() const { return errors_; }
    CSimpleLogListFilter* GetWarningList() const { return warnings_; }
    wxNotebook* GetTabs() const { return tabs_; }

private:
    std::unique_ptr<SharedLogRows> shared_;
    wxNotebook* tabs_ = nullptr;
    CSimpleLogListAll* all_ = nullptr;
    CSimpleLogListFilter* errors_ = nullptr;
    CSimpleLogListFilter* warnings_ = nullptr;
};
