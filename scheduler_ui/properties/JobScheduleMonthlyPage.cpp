/*
 * Final page of the monthly path: it presets a day of the month and a time from the item's rule
 * when editing, and writes them as a monthly rule on Finish.
 */
#include "scheduler_ui/properties/JobScheduleMonthlyPage.h"

#include "data/db/ScheduledItem.h"
#include "scheduler_ui/properties/ScheduleRules.h"
#include "wx_common/PageLayout.h"
#include "wx_common/Pickers.h"

#include <wx/datetime.h>

CJobScheduleMonthlyPage::CJobScheduleMonthlyPage(ScheduleWizardHost& wizard)
    : CJobScheduleWizardPage(wizard, "Job Execution Schedule",
                             "The Job will occur once each month at the specified date and time") {}

void CJobScheduleMonthlyPage::CreateControls(wxPanel* window) {
    // Offers days 1 to 31 whatever the month, starting at today's day of the month.
    day_ = new TwoDigitField(window, kDay, 1, 31, wxDateTime::Now().GetDay());
    time_ = NewTimePicker(window, kTime);
    SetPageContent(window, LabelledRows(window, {{"Day:", day_}, {"Time:", time_}}));
}

bool CJobScheduleMonthlyPage::OnInitDialog() {
    if (!IsEditing()) {
        return true;
    }
    try {
        ShowNumber(*day_, Item().GetDayStart());
        PresetTime(*time_);
    } catch (const Scheduler::Exception& error) {
        ShowPresetError(error);
    }
    return true;
}

bool CJobScheduleMonthlyPage::OnSetActive() {
    // As a final page it offers Back and Finish, with no Next.
    RequestButtons(kBackAndFinish);
    return CJobScheduleWizardPage::OnSetActive();
}

bool CJobScheduleMonthlyPage::OnWizardFinish() {
    ScheduleRules::WriteMonthly(Item(), day_->GetValue(), time_->GetHour(), time_->GetMinute());
    return true;
}
