#pragma once

#include <memory>
#include <string>

class CMainFrame;
class wxDocManager;
class wxDocTemplate;

// What the job-scheduling front end adds to the main program: the Scheduled Jobs and Jobs views,
// the "Job Groups" and "Logs" panes, the job and group updater, and the frame's commands on jobs
// and groups (New Job, New Group, Delete, Properties, Edit Job Syntax, Refresh, Cancel this
// particular occurrence, the View menu's toggles). The program runs without one: the script
// editor alone, with those commands disabled.
class SchedulerFrontEnd {
public:
    virtual ~SchedulerFrontEnd() = default;

    // Document templates 1 (Scheduled Jobs) and 2 (Jobs), registered before the script templates.
    virtual wxDocTemplate* CreateScheduledJobsTemplate(wxDocManager& manager) = 0;
    virtual wxDocTemplate* CreateJobsTemplate(wxDocManager& manager) = 0;

    // While the frame's window is being created: starts the updater, adds the two panes to the
    // frame's pane manager and pushes the handler of its commands onto the frame. A
    // Scheduler::Exception makes the creation fail.
    virtual void AttachToFrame(CMainFrame& frame) = 0;
    // Before the frame's window goes: stops and deletes the updater and removes the handler.
    virtual void DetachFromFrame(CMainFrame& frame) = 0;

    // The script windows in job mode. Each throws Scheduler::Exception.
    struct JobScript {
        std::u16string name;
        std::u16string script;
    };
    virtual JobScript LoadJobScript(const std::u16string& jobId) = 0;
    virtual void SaveJobScript(const std::u16string& jobId, const std::u16string& script) = 0;
    // A new job with the script, in the group selected in the "Job Groups" pane, made through
    // the job's properties sheet: its JobID, or "" when the user cancelled.
    virtual std::u16string NewJob(const std::u16string& script) = 0;
};

// Installed before start-up by the program that carries the front end.
void InstallSchedulerFrontEnd(std::unique_ptr<SchedulerFrontEnd> frontEnd);
SchedulerFrontEnd* GetSchedulerFrontEnd();
