/*
 * Final page of the one-off path: a date and a time, preset from the item's start fields when
 * editing and written as a one-off rule on Finish.
 */
#include "scheduler_ui/properties/JobScheduleOneOffPage.h"

#include "data/db/ScheduledItem.h"
#include "scheduler_ui/properties/ScheduleRules.h"
#include "wx_common/PageLayout.h"
#include "wx_common/Pickers.h"

#include <wx/datetime.h>

CJobScheduleOneOffPage::CJobScheduleOneOffPage(ScheduleWizardHost& wizard)
    : CJobScheduleWizardPage(wizard, "One-off Event",
                             "The Job will occur only once at the specified date and time") {}

void CJobScheduleOneOffPage::CreateControls(wxPanel* window) {
    date_ = new DateField(window, kDate);
    time_ = NewTimePicker(window, kTime);
    auto* date = new wxBoxSizer(wxHORIZONTAL); // as wide as a date, not as the page
    date->Add(date_);
    SetPageContent(window, LabelledRows(window, {{"Date:", date}, {"Time:", time_}}));
}

bool CJobScheduleOneOffPage::OnInitDialog() {
    if (!IsEditing()) {
        return true;
    }
    try {
        const Scheduler::Db::ScheduledItem& item = Item();
        int year = item.GetYearStart();
        int month = item.GetMonthStart();
        int day = item.GetDayStart();
        // A date that does not exist leaves the picker as it is.
        if (month >= 1 && month <= 12 && day >= 1 && year >= 1 &&
            day <= wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month - 1), year)) {
            // The item's month is 1-based and wxDateTime's is 0-based. For example, month 4 with
            // day 31 fails the check above because that month has 30 days.
            date_->SetDate(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day),
                                      static_cast<wxDateTime::Month>(month - 1), year));
        }
        // The time is preset even when the date was skipped.
        PresetTime(*time_);
    } catch (const Scheduler::Exception& error) {
        ShowPresetError(error);
    }
    return true;
}

bool CJobScheduleOneOffPage::OnSetActive() {
    RequestButtons(kBackAndFinish);
    return CJobScheduleWizardPage::OnSetActive();
}

bool CJobScheduleOneOffPage::OnWizardFinish() {
    wxDateTime date = date_->GetDate();
    // Adding 1 to GetMonth turns wxDateTime's 0-based month back into the item's 1-based one.
    ScheduleRules::WriteOneOff(Item(), date.GetYear(), date.GetMonth() + 1, date.GetDay(), time_->GetHour(),
                               time_->GetMinute());
    return true;
}
