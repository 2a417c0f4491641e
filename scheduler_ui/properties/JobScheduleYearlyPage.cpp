/*
 * Final page of the yearly path: a month, a day limited to that month's length, and a time. These
 * are preset from the item when editing and written as a yearly rule on Finish. Changing the month
 * resets the day picker's range through LimitDaysToMonth.
 */
#include "scheduler_ui/properties/JobScheduleYearlyPage.h"

#include "data/db/ScheduledItem.h"
#include "scheduler_ui/properties/ScheduleRules.h"
#include "wx_common/PageLayout.h"
#include "wx_common/Pickers.h"
#include "wx_common/WxText.h"

#include <wx/datetime.h>

namespace {

// February offers its 29th: a yearly rule on it occurs in leap years.
int DaysInMonthOfAnyYear(int month) {
    // Only February's length varies by year, so for other months the year passed does not change
    // the count; for example, month 4 gives 30.
    return month == 2 ? 29 : wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month - 1), 2001);
}

} // namespace

CJobScheduleYearlyPage::CJobScheduleYearlyPage(ScheduleWizardHost& wizard)
    : CJobScheduleWizardPage(wizard, "Job Execution Schedule",
                             "The Job will occur once in a year at the specified date and time") {}

void CJobScheduleYearlyPage::CreateControls(wxPanel* window) {
    wxDateTime today = wxDateTime::Now();
    month_ = new wxChoice(window, kMonth);
    for (int month = 1; month <= 12; ++month) {
        month_->Append(ToWx(ScheduleRules::MonthAbbreviation(month)));
    }
    // GetMonth is 0-based like the choice's indices, so today's month is selected.
    month_->SetSelection(today.GetMonth());
    day_ = new TwoDigitField(window, kDay, 1, 31, today.GetDay());
    // It is also called here because the handler bound below runs only when the user picks a
    // month.
    LimitDaysToMonth();
    month_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { LimitDaysToMonth(); });
    time_ = NewTimePicker(window, kTime);
    auto* date = new wxBoxSizer(wxHORIZONTAL);
    date->Add(month_);
    date->Add(day_, 0, wxLEFT, 6);
    SetPageContent(window, LabelledRows(window, {{"Date:", date}, {"Time:", time_}}));
}

void CJobScheduleYearlyPage::LimitDaysToMonth() {
    int days = DaysInMonthOfAnyYear(month_->GetSelection() + 1);
    day_->SetRange(1, days);
}

bool CJobScheduleYearlyPage::OnInitDialog() {
    if (!IsEditing()) {
        return true;
    }
    try {
        const Scheduler::Db::ScheduledItem& item = Item();
        int month = item.GetMonthStart();
        // A month or day out of range leaves the month and day as they are. For example, month 2
        // with day 30 fails the check, while day 29 passes.
        if (month >= 1 && month <= 12 && item.GetDayStart() >= 1 &&
            item.GetDayStart() <= DaysInMonthOfAnyYear(month)) {
            month_->SetSelection(month - 1);
            // SetSelection raises no choice event, so the range is set by hand before the day,
            // which may lie outside the previous month's range.
            LimitDaysToMonth();
            day_->SetValue(item.GetDayStart());
        }
        PresetTime(*time_);
    } catch (const Scheduler::Exception& error) {
        ShowPresetError(error);
    }
    return true;
}

bool CJobScheduleYearlyPage::OnSetActive() {
    RequestButtons(kBackAndFinish);
    return CJobScheduleWizardPage::OnSetActive();
}

bool CJobScheduleYearlyPage::OnWizardFinish() {
    // The selection index plus 1 gives the 1-based month.
    ScheduleRules::WriteYearly(Item(), month_->GetSelection() + 1, day_->GetValue(), time_->GetHour(),
                               time_->GetMinute());
    return true;
}
