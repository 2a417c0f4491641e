#pragma once

#include "scheduler_ui/context/JobAndGroups.h"
#include "scheduler_ui/views/JobsViewList.h"

#include <wx/panel.h>

#include <memory>

class JobCommands;
class wxUpdateUIEvent;

// The window of the Jobs view: the list of the groups and jobs of one group, woken by the
// updater's event and by the "Jobs" change event, with its context menu and commands (New Job,
// New Group, Properties, Delete, Edit Job Syntax). The program's document window hosts it.
class CJobsView : public wxPanel {
public:
    enum ControlId { kList = 2 };

    // The view's commands run through `commands`, and its list reads their data context.
    explicit CJobsView(JobCommands& commands) : commands_(commands) {}
    // The list goes first: its thread waits on the updater's event, which the view keeps alive.
    ~CJobsView() override;
    // Creates the view and its list and starts the list's refresh thread; false when a step fails.
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);

    // The frame's menu and toolbar: the view takes a command (and its update) only while the
    // keyboard focus is within it, and answers false otherwise.
    bool HandleCommand(int commandId);
    bool UpdateCommand(wxUpdateUIEvent& event);
    // Runs a command without asking where the focus is (the view's own context menu).
    void RunCommand(int commandId);
    void EnableCommand(wxUpdateUIEvent& event);

    // Makes the list reload at once (the Refresh command).
    void RequestRefresh() { list_->RequestRefresh(); }

    CJobsViewList* GetList() const { return list_; }

private:
    // Del and Alt+Enter in the list.
    void OnListKey(wxKeyEvent& event);
    void NewJob();
    void NewJobGroup();
    void ShowProperties();
    void DeleteSelection();
    void EditJobSyntax();

    JobCommands& commands_;
    // Held while the list's thread may wait on its event.
    std::shared_ptr<Scheduler::DataUpdaters::JobAndGroups> updater_;
    CJobsViewList* list_ = nullptr;
};
