/*
 * Builds the Job Groups pane and routes its five commands. Create links the tree to the updater's
 * event before the tree's thread starts, then adds the toolbar, sizer and bindings. The context
 * menu, the tree's keys and the frame all go through RunJobCommand and UpdateJobCommand.
 * RunJobCommand reads the tree's selection only while the pane is on screen and passes the ids to
 * JobCommands.
 */
#include "scheduler_ui/panes/JobGroupsDockPane.h"

#include "data/SchedulerException.h"
#include "platform/kernel_objects/SharedEvent.h"
#include "scheduler_ui/commands/CommandIds.h"
#include "scheduler_ui/commands/CommandTarget.h"
#include "scheduler_ui/commands/ContextMenus.h"
#include "scheduler_ui/commands/JobCommands.h"
#include "scheduler_ui/context/UiDataContext.h"
#include "scheduler_ui/controls/Icons.h"
#include "wx_common/MessageBoxes.h"

#include <wx/artprov.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

bool CJobGroupsDockPane::Create(wxWindow* parent, wxWindowID id) {
    if (!wxPanel::Create(parent, id)) {
        return false;
    }
    tree_ = new CJobGroupsTreeCtrl(commands_.Data());
    updater_ = commands_.Data().GetUpdater();
    // Without an updater, the wait list stays empty and the thread wakes on its own timing.
    if (updater_) {
        tree_->AddWaitHandle(updater_->GetUpdatedEvent());
    }
    // The tree's required order: wait list, window, thread, then InitTree.
    if (!tree_->Create(this, kTree, wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE) ||
        !tree_->StartRefreshThread()) {
        return false;
    }
    tree_->InitTree();
    // Image 0 is a group and image 1 is a job.
    tree_->AssignImageList(NewImageList({Icon::JobGroup, Icon::Job}));

    toolBar_ = new wxToolBar(this, kToolBar, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT);
    toolBar_->AddTool(CommandIds::kJobGroupsToolbarProperties, "Properties",
                      wxArtProvider::GetBitmap(wxART_REPORT_VIEW, wxART_TOOLBAR, wxSize(16, 16)),
                      "Properties");
    toolBar_->Realize();
    // Nothing serves the toolbar's one command, so its button stays disabled.
    Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); },
        CommandIds::kJobGroupsToolbarProperties);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(toolBar_, 0, wxEXPAND);
    sizer->Add(tree_, 1, wxEXPAND | wxALL, 1);
    SetSizer(sizer);

    Bind(wxEVT_CONTEXT_MENU, &CJobGroupsDockPane::OnContextMenu, this);
    // Focus given to the pane passes to the tree, so keys reach OnTreeKey.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { tree_->SetFocus(); });
    // The context menu's items: run and enabled by the same rules as the frame's.
    for (int command : {CommandIds::kNewJobGroup, CommandIds::kNewJob, CommandIds::kProperties,
                        CommandIds::kEditJobSyntax, CommandIds::kDelete}) {
        Bind(
            wxEVT_MENU, [this](wxCommandEvent& event) { RunJobCommand(event.GetId()); }, command);
        Bind(wxEVT_UPDATE_UI, &CJobGroupsDockPane::UpdateJobCommand, this, command);
    }
    tree_->Bind(wxEVT_KEY_DOWN, &CJobGroupsDockPane::OnTreeKey, this);
    return true;
}

CJobGroupsDockPane::~CJobGroupsDockPane() {
    DestroyChildren(); // the tree's thread ends before the updater's event can go
}

void CJobGroupsDockPane::OnTreeKey(wxKeyEvent& event) {
    // A key that RunEditMenuKey handles is consumed; any other key is skipped so the tree still
    // processes it.
    if (!RunEditMenuKey(
            event, [this](wxUpdateUIEvent& enabled) { UpdateJobCommand(enabled); },
            [this](int command) { RunJobCommand(command); })) {
        event.Skip();
    }
}

bool CJobGroupsDockPane::IsJobCommand(int commandId) {
    return commandId == CommandIds::kNewJobGroup || commandId == CommandIds::kNewJob ||
           commandId == CommandIds::kProperties || commandId == CommandIds::kEditJobSyntax ||
           commandId == CommandIds::kDelete;
}

std::u16string CJobGroupsDockPane::GetSelectedJobGroupIdIfShown() const {
    return IsShownOnScreen() ? tree_->GetSelectedJobGroupId() : u"";
}

void CJobGroupsDockPane::RunJobCommand(int commandId) {
    bool shown = IsShownOnScreen();
    // While the pane is hidden, both ids are empty: New Job Group and New Job act at the top
    // level, and the other three commands do nothing.
    std::u16string groupId = shown ? tree_->GetSelectedJobGroupId() : u"";
    std::u16string jobId = shown ? tree_->GetSelectedJobId() : u"";
    try {
        RunCommand(commandId, groupId, jobId);
    } catch (const Scheduler::Exception& error) {
        ShowWindowMessage(error.message, Platform::MB_ICONERROR);
    }
}

void CJobGroupsDockPane::RunCommand(int commandId, const std::u16string& groupId,
                                    const std::u16string& jobId) {
    switch (commandId) {
    case CommandIds::kNewJobGroup:
        commands_.NewJobGroup(groupId);
        break;
    case CommandIds::kNewJob:
        commands_.NewJob(groupId, u"");
        break;
    case CommandIds::kProperties:
        // A job id, when set, takes precedence over the group id, so the job's properties are
        // shown.
        if (!jobId.empty()) {
            commands_.ShowJobProperties(jobId);
        } else if (!groupId.empty()) {
            commands_.EditJobGroup(groupId);
        }
        break;
    case CommandIds::kEditJobSyntax:
        if (!jobId.empty()) {
            commands_.EditJobSyntax(jobId);
        }
        break;
    case CommandIds::kDelete:
        if (!jobId.empty()) {
            commands_.DeleteJob(jobId);
        } else if (!groupId.empty()) {
            commands_.DeleteJobGroup(groupId);
        }
        break;
    }
}

void CJobGroupsDockPane::UpdateJobCommand(wxUpdateUIEvent& event) {
    int command = event.GetId();
    if (command == CommandIds::kNewJob || command == CommandIds::kNewJobGroup) {
        event.Enable(true);
        return;
    }
    bool enable = false;
    // A running load holds the tree's lock: the items are disabled for that update rather than
    // making the UI thread wait.
    if (IsShownOnScreen() && tree_->GetLock().TryLock()) {
        bool jobSelected = !tree_->GetSelectedJobId().empty();
        bool groupSelected = !tree_->GetSelectedJobGroupId().empty();
        tree_->GetLock().Unlock();
        // For example, a selected group with no job enables Properties and Delete but not Edit Job
        // Syntax.
        enable = command == CommandIds::kEditJobSyntax ? jobSelected : jobSelected || groupSelected;
    }
    event.Enable(enable);
}

void CJobGroupsDockPane::OnContextMenu(wxContextMenuEvent& event) {
    // Context-menu events from the pane's other children are left to the default handling.
    if (event.GetEventObject() != tree_) {
        event.Skip();
        return;
    }
    wxPoint position = event.GetPosition();
    // A menu opened from the keyboard comes with wxDefaultPosition, so the current selection is
    // kept instead of hit-testing.
    if (position != wxDefaultPosition) {
        int flags = 0;
        wxTreeItemId item = tree_->HitTest(tree_->ScreenToClient(position), flags);
        if (item.IsOk()) {
            // Right-clicking an item selects it first, so the menu's commands act on that item.
            tree_->SelectItem(item);
        }
    }
    tree_->SetFocus();
    ShowContextMenu(*this, MenuIds::kJobGroups, position);
}
