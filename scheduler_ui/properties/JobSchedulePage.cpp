/*
 * Lists the job's schedule items by description and adds, edits or deletes them through the Job
 * Scheduler wizard. Each line carries its item's serial number, because the sorted list does not
 * keep the job's order. Edit and Delete look up the item by that serial. Each change goes to the
 * job held by the sheet, marks the page modified and refills the list from the job. Scheduler
 * failures are shown in an error message box.
 */
#include "scheduler_ui/properties/JobSchedulePage.h"

#include "data/SchedulerException.h"
#include "data/complex/JobCpx.h"
#include "scheduler_ui/properties/JobPropertiesHost.h"
#include "scheduler_ui/properties/JobSchedulingSheet.h"
#include "scheduler_ui/properties/ScheduleRules.h"
#include "wx_common/MessageBoxes.h"
#include "wx_common/WxText.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// A line's item: the serial number of its schedule item.
class SerialData : public wxClientData {
public:
    explicit SerialData(int serial) : serial_(serial) {}
    int Get() const { return serial_; }

private:
    int serial_;
};

// Shows the message of a scheduler failure in an error box.
void ShowError(const Scheduler::Exception& error) {
    ShowWindowMessage(error.message, Platform::MB_ICONERROR);
}

} // namespace

CJobSchedulePage::CJobSchedulePage(JobPropertiesHost& sheet)
    : CBasePropertyPage("Schedule", "Job Execution Schedule", "Define when this Job will run"),
      sheet_(sheet) {}

void CJobSchedulePage::CreateControls(wxPanel* window) {
    list_ = new wxListBox(window, kList, wxDefaultPosition, wxSize(320, 200), 0, nullptr,
                          wxLB_SINGLE | wxLB_SORT);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (auto [id, label] :
         {std::pair{kAdd, "Add"}, std::pair{kEdit, "Edit"}, std::pair{kDelete, "Delete"}}) {
        buttons->Add(new wxButton(window, id, label), 0, wxBOTTOM, 6);
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(list_, 1, wxEXPAND);
    row->Add(buttons, 0, wxLEFT, 8);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(window, wxID_ANY, "Job execution schedule:"), 0, wxBOTTOM, 6);
    column->Add(row, 1, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, 12);
    window->SetSizer(outer);
    // Each button runs its handler, and each handler catches scheduler failures itself.
    window->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { PressAdd(); }, kAdd);
    window->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { PressEdit(); }, kEdit);
    window->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { PressDelete(); }, kDelete);
}

bool CJobSchedulePage::OnInitDialog() {
    // A failure while filling the list is shown, and the page still opens.
    try {
        FillScheduleList();
    } catch (const Scheduler::Exception& error) {
        ShowError(error);
    }
    return true;
}

Scheduler::Complex::JobCpx& CJobSchedulePage::Job() const {
    return sheet_.GetJob();
}

void CJobSchedulePage::FillScheduleList() {
    // Clearing drops the old lines together with their client objects before the job's current
    // items are listed.
    list_->Clear();
    for (const auto& item : Job().GetItems()) {
        list_->Append(ToWx(item->GetScheduledItem()->GetDescription()), new SerialData(item->GetSerial()));
    }
}

int CJobSchedulePage::SelectedSerial() const {
    int line = list_->GetSelection();
    if (line == wxNOT_FOUND) {
        ShowWindowMessage(u"No item selected.", Platform::MB_ICONINFORMATION);
        return 0;
    }
    // Every line is appended with a SerialData, so this cast holds for any selected line.
    return static_cast<SerialData*>(list_->GetClientObject(line))->Get();
}

void CJobSchedulePage::PressAdd() {
    try {
        Scheduler::Complex::JobCpx& job = Job();
        // A new item built for the job. It joins the job's list only when the wizard finishes, so
        // Cancel leaves the job unchanged.
        Scheduler::Complex::JobScheduledItemCpx item(&job);
        CJobSchedulingSheet wizard(CJobSchedulingSheet::kAdd, item, GetWindow());
        if (wizard.DoModal() != CBasePropertySheet::kIdWizardFinish) {
            return;
        }
        job.AddItem().Assign(item);
        SetModified(true);
        FillScheduleList();
    } catch (const Scheduler::Exception& error) {
        ShowError(error);
    }
}

void CJobSchedulePage::PressEdit() {
    try {
        int serial = SelectedSerial();
        // A serial of 0 means the user has already been told nothing is selected. An item the job
        // cannot find is skipped silently.
        Scheduler::Complex::JobScheduledItemCpx* original = serial == 0 ? nullptr : Job().FindItem(serial);
        if (original == nullptr) {
            return;
        }
        // The wizard works on a copy, so that a cancelled wizard leaves the item as it was.
        Scheduler::Complex::JobScheduledItemCpx copy(*original);
        CJobSchedulingSheet wizard(CJobSchedulingSheet::kEdit, copy, GetWindow());
        if (wizard.DoModal() != CBasePropertySheet::kIdWizardFinish) {
            return;
        }
        // Only the rule is carried back to the job's item, and only on Finish.
        ScheduleRules::CopyRule(*copy.GetScheduledItem(), *original->GetScheduledItem());
        SetModified(true);
        FillScheduleList();
    } catch (const Scheduler::Exception& error) {
        ShowError(error);
    }
}

void CJobSchedulePage::PressDelete() {
    try {
        int serial = SelectedSerial();
        // Nothing is removed without both a selection and a Yes to the confirmation.
        if (serial == 0 ||
            ShowWindowMessage(u"Are you sure you want to delete the selected item?",
                              Platform::MB_YESNO | Platform::MB_ICONQUESTION) != Platform::IDYES) {
            return;
        }
        Job().RemoveItem(serial);
        SetModified(true);
        FillScheduleList();
    } catch (const Scheduler::Exception& error) {
        ShowError(error);
    }
}
