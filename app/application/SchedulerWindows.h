#pragma once

#include <memory>
#include <string>

class CMainFrame;
class wxDocManager;
class wxDocTemplate;

// The windows of the job-scheduling front end that live in the main frame: the Scheduled Jobs and
// Jobs views and the "Job Groups" and "Logs" panes. The program that carries them installs them
// before start-up; without them the frame offers the script editor, and the commands that need a
// view or a pane are disabled.
class SchedulerWindows {
public:
    virtual ~SchedulerWindows() = default;

    // Document templates 1 (Scheduled Jobs) and 2 (Jobs), registered before the script templates.
    virtual wxDocTemplate* CreateScheduledJobsTemplate(wxDocManager& manager) = 0;
    virtual wxDocTemplate* CreateJobsTemplate(wxDocManager& manager) = 0;
    // Adds the panes to the frame's pane manager under the names "JobGroups" and "Logs" while the
    // frame's window is being created. A Scheduler::Exception makes the creation fail.
    virtual void CreatePanes(CMainFrame& frame) = 0;
};

void InstallSchedulerWindows(std::unique_ptr<SchedulerWindows> windows);
SchedulerWindows* GetSchedulerWindows();

// What the frame's commands ask of the "Job Groups" pane, whose window implements it.
class JobGroupsSelection {
public:
    virtual ~JobGroupsSelection() = default;
    // The group or the job selected in the tree; "" when none is.
    virtual std::u16string GetSelectedJobGroupId() = 0;
    virtual std::u16string GetSelectedJobId() = 0;
    // Whether the tree's lock is taken elsewhere right now (the frame then disables the commands
    // on the selection instead of waiting).
    virtual bool Busy() = 0;
    virtual void RequestRefresh() = 0;
};

// A scheduler view whose list can be asked to reload (the Refresh command, the Options sheet).
class RefreshableView {
public:
    virtual ~RefreshableView() = default;
    virtual void RequestRefresh() = 0;
};
