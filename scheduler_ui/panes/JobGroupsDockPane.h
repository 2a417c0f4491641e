#pragma once

#include "scheduler_ui/context/JobAndGroups.h"
#include "scheduler_ui/panes/JobGroupsTreeCtrl.h"

#include <wx/panel.h>

#include <memory>

class JobCommands;
class wxToolBar;
class wxUpdateUIEvent;

// The "Job Groups" pane: a toolbar over the tree of groups and jobs, with a context menu. Its
// five commands (New Job Group, New Job, Properties, Edit Job Syntax, Delete) act on the tree's
// selection while the pane is shown, and at the top level (or on nothing) while it is hidden; the
// main frame routes the same commands of its menu and toolbar here (RunJobCommand,
// UpdateJobCommand).
class CJobGroupsDockPane : public wxPanel {
public:
    enum ControlId { kTree = 4, kToolBar = 169 };

    // The pane's commands run through `commands`, and its tree reads their data context.
    explicit CJobGroupsDockPane(JobCommands& commands) : commands_(commands) {}
    // The tree goes first: its thread waits on the updater's event, which the pane keeps alive.
    ~CJobGroupsDockPane() override;
    // Creates the pane as a child of the frame: the tree woken by the updater's event (the
    // updater exists by then), its refresh thread, the toolbar. False when a step fails.
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);

    // Whether the command is one of the pane's five.
    static bool IsJobCommand(int commandId);
    // Runs one of the five commands. A Scheduler::Exception is shown in a message box.
    void RunJobCommand(int commandId);
    // Enables one of the five commands: New Job and New Job Group always; Properties and Delete
    // when the pane is shown, no load holds the tree and a group or a job is selected; Edit Job
    // Syntax likewise when a job is selected.
    void UpdateJobCommand(wxUpdateUIEvent& event);

    CJobGroupsTreeCtrl* GetTree() const { return tree_; }
    // The group selected while the pane is shown, else "" (the script editor's new jobs go there).
    std::u16string GetSelectedJobGroupIdIfShown() const;

private:
    void RunCommand(int commandId, const std::u16string& groupId, const std::u16string& jobId);
    void OnContextMenu(wxContextMenuEvent& event);
    // Del and Alt+Enter in the tree.
    void OnTreeKey(wxKeyEvent& event);

    JobCommands& commands_;
    // Held while the tree's thread may wait on its event.
    std::shared_ptr<Scheduler::DataUpdaters::JobAndGroups> updater_;
    CJobGroupsTreeCtrl* tree_ = nullptr;
    wxToolBar* toolBar_ = nullptr;
};
