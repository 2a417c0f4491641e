/*
 * Hosts the jobs list in a panel and routes the commands in kCommands to JobCommands. Create
 * builds the list and registers the updater's event and the job table's change event as the list's
 * wait handles. It then binds each command's menu and update-UI events to RunCommand and
 * EnableCommand. The frame reaches the same two methods through HandleCommand and UpdateCommand,
 * which decline unless focus is inside the view. Commands receive job and group ids collected from
 * the list's selection, and a Scheduler::Exception thrown by a command becomes an error message.
 */
#include "scheduler_ui/views/JobsView.h"

#include "data/SchedulerException.h"
#include "data/db/DataObjectVersion.h"
#include "platform/kernel_objects/SharedEvent.h"
#include "scheduler_ui/commands/CommandIds.h"
#include "scheduler_ui/commands/CommandTarget.h"
#include "scheduler_ui/commands/ContextMenus.h"
#include "scheduler_ui/commands/JobCommands.h"
#include "scheduler_ui/context/UiDataContext.h"
#include "scheduler_ui/controls/Icons.h"
#include "wx_common/MessageBoxes.h"

#include <wx/sizer.h>

#include <algorithm>

namespace {

// kSave is listed so the view claims it, but EnableCommand always disables it and RunCommand has
// no case for it.
const int kCommands[] = {CommandIds::kNewJob, CommandIds::kNewJobGroup,   CommandIds::kProperties,
                         CommandIds::kDelete, CommandIds::kEditJobSyntax, CommandIds::kSave};

bool IsViewCommand(int commandId) {
    return std::find(std::begin(kCommands), std::end(kCommands), commandId) != std::end(kCommands);
}

} // namespace

bool CJobsView::Create(wxWindow* parent, wxWindowID id) {
    if (!wxPanel::Create(parent, id)) {
        return false;
    }
    list_ = new CJobsViewList(commands_.Data());
    updater_ = commands_.Data().GetUpdater();
    // Without an updater, no updater event is registered and updater_ stays empty; the table
    // change event is still added.
    if (updater_) {
        list_->AddWaitHandle(updater_->GetUpdatedEvent());
    }
    if (!list_->Create(this, kList)) {
        return false;
    }
    list_->AssignImageList(NewImageList({Icon::JobGroup, Icon::Job}), wxIMAGE_LIST_SMALL);
    list_->SetContextMenu([this](const wxPoint& at) { return ShowContextMenu(*this, MenuIds::kJobs, at); });
    // The list is also woken when the job table's change event fires.
    list_->AddWaitHandle(
        Scheduler::Db::DataObjectVersion::GetChangeEvent(Scheduler::Db::Job().GetTableName())->Handle());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list_, 1, wxEXPAND);
    SetSizer(sizer);
    // The context menu's items: run and enabled by the view's own rules.
    for (int command : kCommands) {
        // Binding by id on the panel means these handlers only receive events that reach the
        // panel, such as those from its own context menu.
        Bind(
            wxEVT_MENU, [this](wxCommandEvent& event) { RunCommand(event.GetId()); }, command);
        Bind(wxEVT_UPDATE_UI, &CJobsView::EnableCommand, this, command);
    }
    list_->Bind(wxEVT_KEY_DOWN, &CJobsView::OnListKey, this);
    return true;
}

CJobsView::~CJobsView() {
    // Members are destroyed after this body runs, so updater_ is still alive while the children
    // are destroyed.
    DestroyChildren(); // the list's thread ends before the updater's event can go
}

bool CJobsView::HandleCommand(int commandId) {
    // Commands outside kCommands, or arriving while focus is elsewhere, are returned to the caller
    // as unhandled.
    if (!IsViewCommand(commandId) || !HasFocusWithin(this)) {
        return false;
    }
    RunCommand(commandId);
    return true;
}

bool CJobsView::UpdateCommand(wxUpdateUIEvent& event) {
    if (!IsViewCommand(event.GetId()) || !HasFocusWithin(this)) {
        return false;
    }
    EnableCommand(event);
    return true;
}

void CJobsView::RunCommand(int commandId) {
    // Only Scheduler::Exception is caught here; other exceptions leave the method.
    try {
        switch (commandId) {
        case CommandIds::kNewJob:
            NewJob();
            break;
        case CommandIds::kNewJobGroup:
            NewJobGroup();
            break;
        case CommandIds::kProperties:
            ShowProperties();
            break;
        case CommandIds::kDelete:
            DeleteSelection();
            break;
        case CommandIds::kEditJobSyntax:
            EditJobSyntax();
            break;
        }
    } catch (const Scheduler::Exception& error) {
        ShowWindowMessage(error.message, Platform::MB_ICONERROR);
    }
}

void CJobsView::EnableCommand(wxUpdateUIEvent& event) {
    // New Job and New Group depend on no selection, so they are decided before the list's lock is
    // tried.
    switch (event.GetId()) {
    case CommandIds::kNewJob:
    case CommandIds::kNewJobGroup:
        event.Enable(true);
        return;
    case CommandIds::kSave:
        event.Enable(false);
        return;
    }
    // A running load holds the list's lock: menu updates show the commands disabled rather than
    // wait for it.
    if (!list_->GetLock().TryLock()) {
        event.Enable(false);
        return;
    }
    // first is -1 when nothing is selected and 0 when ".." is the first selected row; rows after
    // it are groups and jobs.
    long first = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    bool enable = false;
    switch (event.GetId()) {
    case CommandIds::kProperties:
        // For example, selecting ".." together with a group gives first 0, so Properties and
        // Delete both stay disabled.
        enable = list_->GetSelectedItemCount() == 1 && first > 0;
        break;
    case CommandIds::kDelete:
        enable = first > 0;
        break;
    case CommandIds::kEditJobSyntax: {
        std::vector<std::u16string> jobs, groups;
        // Edit Job Syntax depends on the kind of row, so the ids are collected: exactly one job is
        // required, whatever number of groups is selected with it.
        list_->CollectSelection(jobs, groups);
        enable = jobs.size() == 1;
        break;
    }
    }
    // The lock taken by TryLock is released on every path that reaches here.
    list_->GetLock().Unlock();
    event.Enable(enable);
}

void CJobsView::OnListKey(wxKeyEvent& event) {
    if (!RunEditMenuKey(
            event, [this](wxUpdateUIEvent& enabled) { EnableCommand(enabled); },
            [this](int command) { RunCommand(command); })) {
        // Keys that the edit-menu helper does not take are passed on to the list's normal
        // handling.
        event.Skip();
    }
}

void CJobsView::NewJob() {
    commands_.NewJob(list_->GetCurrentGroupId(), u"");
}

void CJobsView::NewJobGroup() {
    commands_.NewJobGroup(list_->GetCurrentGroupId());
}

void CJobsView::ShowProperties() {
    std::vector<std::u16string> jobs, groups;
    list_->CollectSelection(jobs, groups);
    // A single group is checked before a single job, so a group is edited when both kinds are
    // selected once.
    if (groups.size() == 1) {
        commands_.EditJobGroup(groups.front());
    } else if (jobs.size() == 1) {
        commands_.ShowJobProperties(jobs.front());
    }
}

void CJobsView::DeleteSelection() {
    std::vector<std::u16string> jobs, groups;
    list_->CollectSelection(jobs, groups);
    // A selection of ".." alone gives no ids, so no confirmation is shown.
    if (jobs.empty() && groups.empty()) {
        return;
    }
    if (ShowPlainMessage(u"Are you sure you want to delete the selected Job(s) and/or Job Group(s)?",
                         Platform::MB_YESNO | Platform::MB_ICONWARNING) == Platform::IDYES) {
        commands_.DeleteJobsAndGroups(jobs, groups);
    }
}

void CJobsView::EditJobSyntax() {
    std::vector<std::u16string> jobs, groups;
    list_->CollectSelection(jobs, groups);
    // Only a single selected job is acted on; any other selection does nothing.
    if (jobs.size() == 1) {
        commands_.EditJobSyntax(jobs.front());
    }
}
