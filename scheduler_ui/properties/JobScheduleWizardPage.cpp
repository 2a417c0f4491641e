/*
 * Gives each scheduler wizard page the wizard's item and mode, and wraps the sheet calls that set
 * the buttons and swap the pages that follow.
 */
#include "scheduler_ui/properties/JobScheduleWizardPage.h"

#include "scheduler_ui/properties/ScheduleWizardHost.h"
#include "wx_common/MessageBoxes.h"
#include "wx_common/Pickers.h"

CJobScheduleWizardPage::CJobScheduleWizardPage(ScheduleWizardHost& wizard, const wxString& caption,
                                               const wxString& headerSubtitle)
    : CBasePropertyPage(caption, "Job Execution Schedule", headerSubtitle), wizard_(wizard) {}

Scheduler::Db::ScheduledItem& CJobScheduleWizardPage::Item() const {
    return wizard_.GetScheduledItem();
}

bool CJobScheduleWizardPage::IsEditing() const {
    return wizard_.GetMode() == ScheduleWizardHost::kEdit;
}

void CJobScheduleWizardPage::RequestButtons(int buttons) const {
    GetSheet()->SetWizardButtons(buttons);
}

void CJobScheduleWizardPage::ReplaceFollowingPages(int keep, CBasePropertyPage* next) const {
    PropertySheetHost& wizard = *GetSheet();
    // Removes at index keep until the count falls to keep. For example, 5 pages with keep 2
    // removes index 2 three times, and a wizard of 2 or fewer pages loses none.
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
    // The item is read on each call, and the time comes from the rule's start fields.
    picker.SetTime(Item().GetHourStart(), Item().GetMinuteStart());
}
