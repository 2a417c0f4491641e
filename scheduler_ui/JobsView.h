#pragma once

#include "scheduler_ui/JobsViewList.h"

#include <wx/panel.h>

class wxUpdateUIEvent;

// The window of the Jobs view: the list of the groups and jobs of one group, woken by the
// updater's event and by the "Jobs" change event, with its context menu and commands (New Job,
// New Group, Properties, Delete, Edit Job Syntax). The program's document window hosts it.
class CJobsView : public wxPanel {
public:
    enum ControlId { kList = 2 };

    CJobsView() = default;
    // Creates the view and its list and starts the list's refresh thread; false when a step fails.
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);

    // The frame's menu and toolbar: the view takes a command (and its update) only while the
    // keyboard focus is within it, and answers false otherwise.
    bool HandleCommand(int commandId);
    bool UpdateCommand(wxUpdateUIEvent& event);
    // Runs a command without asking where the focus is (the view's own context menu).
    void RunCommand(int commandId);
    void EnableCommand(wxUpdateUIEvent& event);

    CJobsViewList* GetList() const { return list_; }

private:
    void NewJob();
    void NewJobGroup();
    void ShowProperties();
    void DeleteSelection();
    void EditJobSyntax();

    CJobsViewList* list_ = nullptr;
};
