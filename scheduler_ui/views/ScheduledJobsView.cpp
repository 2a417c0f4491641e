#include "scheduler_ui/views/ScheduledJobsView.h"

#include "data/RunStatus.h"
#include "data/SchedulerException.h"
#include "data/TableChanges.h"
#include "data/db/DataObjectVersion.h"
#include "platform/kernel_objects/SharedEvent.h"
#include "scheduler_ui/commands/CommandIds.h"
#include "scheduler_ui/commands/ContextMenus.h"
#include "scheduler_ui/commands/JobCommands.h"
#include "scheduler_ui/context/UiDataContext.h"
#include "scheduler_ui/controls/Icons.h"
#include "scheduler_ui/views/OccurrenceStop.h"
#include "wx_common/MessageBoxes.h"

#include <wx/sizer.h>

#include <algorithm>

namespace {

// The ids of the filter toolbar that the view answers without filtering anything.
const int kFilterCommands[] = {CommandIds::kFilterFrom, CommandIds::kFilterTo, CommandIds::kFilter1,
                               CommandIds::kFilter2, CommandIds::kExecuteFilter};
const int kOwnCommands[] = {CommandIds::kScheduledJobProperties, CommandIds::kJobStatus,
                            CommandIds::kCancelOccurrence};

bool IsOneOf(int commandId, const int* begin, const int* end) {
    return std::find(begin, end, commandId) != end;
}

// Waiting occurrences are cancelled, running ones aborted.
bool CanBeCancelled(int32_t status) {
    namespace RunStatus = Scheduler::RunStatus;
    return RunStatus::IsOneOf(RunStatus::kWaiting, status) || RunStatus::IsOneOf(RunStatus::kRunning, status);
}

} // namespace

bool CScheduledJobsView::Create(wxWindow* parent, wxWindowID id) {
    if (!wxPanel::Create(parent, id)) {
        return false;
    }
    list_ = new CScheduledJobsViewList(commands_.Data());
    if (!list_->Create(this, kList)) {
        return false;
    }
    list_->AssignImageList(NewStatusImageList(), wxIMAGE_LIST_SMALL);
    list_->SetContextMenu(
        [this](const wxPoint& at) { return ShowContextMenu(*this, MenuIds::kScheduledJobs, at); });
    for (std::string_view table : Scheduler::TableChanges::kScheduledJobsEvents) {
        list_->AddWaitHandle(
            Scheduler::Db::DataObjectVersion::GetChangeEvent(Scheduler::TableChanges::WideName(table))
                ->Handle());
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list_, 1, wxEXPAND);
    SetSizer(sizer);
    // The context menu's items: run and enabled by the view's own rules.
    for (int command : kOwnCommands) {
        Bind(
            wxEVT_MENU, [this](wxCommandEvent& event) { RunCommand(event.GetId()); }, command);
        Bind(wxEVT_UPDATE_UI, &CScheduledJobsView::EnableCommand, this, command);
    }
    return true;
}

bool CScheduledJobsView::IsViewCommand(int commandId) {
    return IsOneOf(commandId, std::begin(kOwnCommands), std::end(kOwnCommands)) ||
           IsOneOf(commandId, std::begin(kFilterCommands), std::end(kFilterCommands)) ||
           commandId == CommandIds::kFilterFromLabel || commandId == CommandIds::kFilterToLabel ||
           commandId == CommandIds::kSave;
}

bool CScheduledJobsView::HandleCommand(int commandId) {
    if (!IsViewCommand(commandId)) {
        return false;
    }
    RunCommand(commandId);
    return true;
}

bool CScheduledJobsView::UpdateCommand(wxUpdateUIEvent& event) {
    if (!IsViewCommand(event.GetId())) {
        return false;
    }
    EnableCommand(event);
    return true;
}

void CScheduledJobsView::RunCommand(int commandId) {
    try {
        switch (commandId) {
        case CommandIds::kScheduledJobProperties:
            ShowJobProperties();
            break;
        case CommandIds::kJobStatus:
            ShowJobStatus();
            break;
        case CommandIds::kCancelOccurrence:
            CancelSelectedOccurrences();
            break;
        }
    } catch (const Scheduler::Exception& error) {
        ShowWindowMessage(error.message, Platform::MB_ICONERROR);
    }
}

void CScheduledJobsView::EnableCommand(wxUpdateUIEvent& event) {
    int command = event.GetId();
    if (command == CommandIds::kSave) {
        event.Enable(false);
        return;
    }
    if (command == CommandIds::kFilterFromLabel || command == CommandIds::kFilterToLabel) {
        event.Enable(true);
        event.SetText(command == CommandIds::kFilterFromLabel ? "From:" : "To:");
        return;
    }
    if (IsOneOf(command, std::begin(kFilterCommands), std::end(kFilterCommands))) {
        event.Enable(true);
        return;
    }
    // A running load holds the list's lock: the commands show disabled rather than wait.
    if (!list_->GetLock().TryLock()) {
        event.Enable(false);
        return;
    }
    int selected = list_->GetSelectedItemCount();
    bool enable = command == CommandIds::kCancelOccurrence ? selected >= 1 && SelectionCanBeCancelledNow()
                                                           : selected == 1;
    list_->GetLock().Unlock();
    event.Enable(enable);
}

// The menus and the toolbar ask at every pass of the event loop; the rows are looked at again only
// when the rows or the selection changed since, so that a long selection does not slow every pass.
bool CScheduledJobsView::SelectionCanBeCancelledNow() {
    const SelectionLook look{list_->GetSelectionChanges(), list_->GetSelectedItemCount(),
                             list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)};
    if (!lastLook_ || !(*lastLook_ == look)) {
        lastLook_ = look;
        canBeCancelled_ = SelectionCanBeCancelled();
    }
    return canBeCancelled_;
}

bool CScheduledJobsView::SelectionCanBeCancelled() const {
    for (int row : list_->SelectedRows()) {
        std::optional<int32_t> status = list_->StatusAt(row);
        if (!status || !CanBeCancelled(*status)) {
            return false;
        }
    }
    return true;
}

void CScheduledJobsView::ShowJobProperties() {
    std::vector<int> rows = list_->SelectedRows();
    if (rows.empty()) {
        return;
    }
    if (auto copy = list_->CopyRow(rows.front())) {
        commands_.ShowJobProperties(copy->GetJobID());
    }
}

void CScheduledJobsView::ShowJobStatus() {
    std::vector<int> rows = list_->SelectedRows();
    if (rows.empty()) {
        return;
    }
    if (auto copy = list_->CopyRow(rows.front())) {
        commands_.ShowJobInstanceStatus(copy->GetJobInstanceID(), copy->GetExpandedScheduledItemID());
    }
}

// Every selected occurrence that has not run is cancelled, every running one is asked to abort,
// all in one transaction. The occurrences are the ones shown selected when the user chose the
// command: they are taken by id before the question, so a reload while the question is open
// (which may move other rows into the selected places) changes nothing of what is stopped. The
// database changes only those whose status still allows it; the user hears of the others with
// their status now.
void CScheduledJobsView::CancelSelectedOccurrences() {
    std::vector<OccurrenceStopRequest> requests = SelectedStopRequests();
    if (requests.empty() ||
        ShowWindowMessage(u"Are you sure you want to cancel/abort the selected job occurrence(s)?",
                          Platform::MB_YESNO | Platform::MB_DEFBUTTON2 | Platform::MB_ICONWARNING) !=
            Platform::IDYES) {
        return;
    }
    std::u16string unchanged = StopOccurrences(*commands_.Data().GetMainDb(), requests);
    if (!unchanged.empty()) {
        ShowWindowMessage(unchanged, Platform::MB_ICONINFORMATION);
    }
}

// A row the list no longer holds is skipped.
std::vector<OccurrenceStopRequest> CScheduledJobsView::SelectedStopRequests() const {
    std::vector<OccurrenceStopRequest> requests;
    for (int row : list_->SelectedRows()) {
        auto copy = list_->CopyRow(row);
        if (!copy) {
            continue;
        }
        int32_t status = copy->GetFieldInt(u"Status");
        if (CanBeCancelled(status)) {
            const bool running = Scheduler::RunStatus::IsOneOf(Scheduler::RunStatus::kRunning, status);
            requests.push_back({copy->GetExpandedScheduledItemID(), running ? copy->GetJobInstanceID() : u"",
                                copy->GetJobName(), copy->GetFieldInt64(u"OccurrenceDateTime")});
        }
    }
    return requests;
}
