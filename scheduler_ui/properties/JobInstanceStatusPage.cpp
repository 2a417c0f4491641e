/*
 * Builds five read-only text fields and fills them once, when the page initialises, from one
 * occurrence and, if it has run, from its run, both read through the connection the sheet
 * supplies. An occurrence that has not run shows only its scheduled time and its own status. A run
 * also fills the details, start and finish times and replaces the status. A load failure is shown
 * in a message box and ends the whole sheet with wxID_CANCEL.
 */
#include "scheduler_ui/properties/JobInstanceStatusPage.h"

#include "data/RunStatus.h"
#include "data/SchedulerException.h"
#include "data/db/ExpandedScheduledItem.h"
#include "data/db/JobInstance.h"
#include "scheduler_ui/properties/JobInstanceStatusHost.h"
#include "scheduler_ui/properties/PropertySheetHost.h"
#include "wx_common/MessageBoxes.h"
#include "wx_common/PageLayout.h"
#include "wx_common/TimeText.h"
#include "wx_common/WxText.h"

#include <wx/textctrl.h>

namespace {

// Every field is read-only; extra style bits, such as wxTE_MULTILINE for the details, are OR-ed
// onto wxTE_READONLY.
wxTextCtrl* ReadOnlyField(wxWindow* parent, wxWindowID id, long style = 0) {
    return new wxTextCtrl(parent, id, "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY | style);
}

// Reads the column as a 64-bit integer and formats it with FormatTimeText before converting it for
// wx.
wxString TimeOfColumn(const DataManager::SimpleObject& row, const std::u16string& column) {
    return ToWx(FormatTimeText(row.GetFieldInt64(column)));
}

} // namespace

CJobInstanceStatusPage::CJobInstanceStatusPage(JobInstanceStatusHost& sheet)
    : CBasePropertyPage("Job Status", "Job Instance Status", "Status of a specific Job instance."),
      sheet_(sheet) {}

void CJobInstanceStatusPage::CreateControls(wxPanel* window) {
    status_ = ReadOnlyField(window, kStatus);
    scheduledFor_ = ReadOnlyField(window, kScheduledFor);
    startedAt_ = ReadOnlyField(window, kStartedAt);
    finishedAt_ = ReadOnlyField(window, kFinishedAt);
    details_ = ReadOnlyField(window, kDetails, wxTE_MULTILINE);
    // Width -1 leaves the width to the layout; only a 100-pixel minimum height is set, so the
    // multi-line details keep room.
    details_->SetMinSize(wxSize(-1, 100));
    SetPageContent(window, LabelledRows(window, {{"Status:", status_},
                                                 {"Scheduled for:", scheduledFor_},
                                                 {"Started at:", startedAt_},
                                                 {"Finished at:", finishedAt_},
                                                 {"Details:", details_}}));
}

wxTextCtrl* CJobInstanceStatusPage::GetField(ControlId id) const {
    switch (id) {
    case kStatus:
        return status_;
    case kScheduledFor:
        return scheduledFor_;
    case kStartedAt:
        return startedAt_;
    case kFinishedAt:
        return finishedAt_;
    case kDetails:
        return details_;
    }
    // Reached only for a value outside the enum, since every enumerator returns above.
    return nullptr;
}

bool CJobInstanceStatusPage::OnInitDialog() {
    try {
        LoadStatus();
    } catch (const Scheduler::Exception& error) {
        // A failed read shows the error and closes the sheet with wxID_CANCEL; true is returned
        // either way.
        ShowWindowMessage(error.message, Platform::MB_ICONERROR);
        GetSheet()->EndSheet(wxID_CANCEL);
    }
    return true;
}

void CJobInstanceStatusPage::LoadStatus() {
    DataManager::Database& database = sheet_.GetMainDb();
    Scheduler::Db::ExpandedScheduledItem occurrence(sheet_.GetExpandedScheduledItemID(), database);
    scheduledFor_->ChangeValue(TimeOfColumn(occurrence, u"OccurrenceDateTime"));
    // With no run id the occurrence has not run: the status comes from the occurrence's Status
    // column, and the start, finish and details fields keep their empty initial text.
    if (sheet_.GetJobInstanceID().empty()) {
        status_->ChangeValue(ToWx(Scheduler::RunStatus::Text(occurrence.GetFieldInt(u"Status"))));
        return;
    }
    // A run's own status wins over the occurrence's.
    Scheduler::Db::JobInstance run(sheet_.GetJobInstanceID(), database);
    details_->ChangeValue(ToWx(run.GetJobInstanceStatusDescription()));
    status_->ChangeValue(ToWx(Scheduler::RunStatus::Text(run.GetFieldInt(u"JobInstanceStatus"))));
    startedAt_->ChangeValue(TimeOfColumn(run, u"StartedAt"));
    finishedAt_->ChangeValue(TimeOfColumn(run, u"FinishedAt"));
}
