#include "scheduler_ui/properties/JobScheduleWizardPage.h"

#include "scheduler_ui/properties/JobSchedulingSheet.h"
#include "wx_common/MessageBoxes.h"
#include "wx_common/Pickers.h"

CJobScheduleWizardPage::CJobScheduleWizardPage(const wxString& caption, const wxString& headerSubtitle)
    : CBasePropertyPage(caption, "Job Execution Schedule", headerSubtitle) {}

CJobSchedulingSheet& CJobScheduleWizardPage::Wizard() const {
    return static_cast<CJobSchedulingSheet&>(*GetSheet());
}

Scheduler::Db::ScheduledItem& CJobScheduleWizardPage::Item() const {
    return Wizard().GetScheduledItem();
}

bool CJobScheduleWizardPage::IsEditing() const {
    return Wizard().GetMode() == CJobSchedulingSheet::kEdit;
}

void CJobScheduleWizardPage::RequestButtons(int buttons) const {
    Wizard().SetWizardButtons(buttons);
}

void CJobScheduleWizardPage::ReplaceFollowingPages(int keep, CBasePropertyPage* next) const {
    CJobSchedulingSheet& wizard = Wizard();
    while (wizard.GetPageCount() > keep) {
        wizard.RemovePage(keep);
    }
    if (next != nullptr) {
        wizard.AddPage(next);
    }
}

void CJobScheduleWizardPage::ShowPresetError(const Scheduler::Exception& error) {
    ShowWindowMessage(error.message, Platform::MB_ICONERROR);
}

void CJobScheduleWizardPage::PresetTime(TimePicker& picker) const {
    picker.SetTime(Item().GetHourStart(), Item().GetMinuteStart());
}
