#pragma once

#include "scheduler_ui/views/OccurrenceStop.h"
#include "scheduler_ui/views/ScheduledJobsViewList.h"

#include <wx/panel.h>

#include <cstdint>
#include <optional>
#include <vector>

class JobCommands;
class wxUpdateUIEvent;

// The window of the Scheduled Jobs view: the occurrences of the date window with their status,
// woken by the change events of "Jobs", "ExpandedScheduledItems" and "JobInstances", with its
// context menu and commands (Job Properties, Job Status, cancel or abort occurrences). The
// program's document window hosts it and routes the frame's commands to it.
class CScheduledJobsView : public wxPanel {
public:
    enum ControlId { kList = 2 };

    // The view's commands run through `commands`, and its list reads their data context.
    explicit CScheduledJobsView(JobCommands& commands) : commands_(commands) {}
    // Creates the view and its list and starts the list's refresh thread; false when a step fails.
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);

    // Whether the command is one the view answers.
    static bool IsViewCommand(int commandId);
    // The frame's menu and toolbar while the view is the active window: the view takes its own
    // commands (and their updates) and answers false for the others.
    bool HandleCommand(int commandId);
    bool UpdateCommand(wxUpdateUIEvent& event);
    void RunCommand(int commandId);
    void EnableCommand(wxUpdateUIEvent& event);
    // Makes the list reload at once (the Refresh command, the Options sheet).
    void RequestRefresh() { list_->RequestRefresh(); }

    CScheduledJobsViewList* GetList() const { return list_; }

private:
    void ShowJobProperties();
    void ShowJobStatus();
    void CancelSelectedOccurrences();
    // What stopping the selected occurrences asks of each, taken from the rows shown selected now.
    std::vector<OccurrenceStopRequest> SelectedStopRequests() const;
    // Whether every selected row is scheduled, queued, starting or executing; the first looks again
    // only after a change of the rows or of the selection.
    bool SelectionCanBeCancelledNow();
    bool SelectionCanBeCancelled() const;

    // What the last look at the selection saw: the list's count of changes, the number of selected
    // rows and the first of them.
    struct SelectionLook {
        uint64_t changes;
        long selected;
        long first;
        bool operator==(const SelectionLook& other) const {
            return changes == other.changes && selected == other.selected && first == other.first;
        }
    };

    JobCommands& commands_;
    CScheduledJobsViewList* list_ = nullptr;
    std::optional<SelectionLook> lastLook_;
    bool canBeCancelled_ = false;
};
