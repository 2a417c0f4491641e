/*
 * Shows one checkbox per weekday, presets each from the item's weekday column when editing, and on
 * Finish writes the checked days into the item.
 */
#include "scheduler_ui/properties/JobScheduleDaily4Page.h"

#include "data/db/ScheduledItem.h"
#include "scheduler_ui/properties/ScheduleRules.h"
#include "wx_common/PageLayout.h"
#include "wx_common/WxText.h"

#include <wx/checkbox.h>

CJobScheduleDaily4Page::CJobScheduleDaily4Page(ScheduleWizardHost& wizard)
    : CJobScheduleWizardPage(wizard, "Job Execution Schedule", "Select the weekdays this job will occur") {}

void CJobScheduleDaily4Page::CreateControls(wxPanel* window) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (size_t i = 0; i < days_.size(); ++i) {
        days_[i] = new wxCheckBox(window, kDayIds[i], ToWx(ScheduleRules::kWeekdayColumns[i]));
        column->Add(days_[i], 0, wxBOTTOM, 4);
    }
    SetPageContent(window, column);
}

bool CJobScheduleDaily4Page::OnInitDialog() {
    // Counts the days already read from the item, so a failure part-way keeps those and the loop
    // below checks the rest. For example, a failure at index 2 keeps the first two as stored and
    // checks the other five.
    size_t read = 0;
    if (IsEditing()) {
        try {
            for (; read < days_.size(); ++read) {
                days_[read]->SetValue(Item().GetFieldBool(ScheduleRules::kWeekdayColumns[read]));
            }
        } catch (const Scheduler::Exception& error) {
            ShowPresetError(error);
        }
    }
    // When adding a rule, every day starts checked.
    for (; read < days_.size(); ++read) {
        days_[read]->SetValue(true);
    }
    return true;
}

bool CJobScheduleDaily4Page::OnSetActive() {
    RequestButtons(PropertySheetHost::kBack | PropertySheetHost::kNext | PropertySheetHost::kFinish);
    return CJobScheduleWizardPage::OnSetActive();
}

bool CJobScheduleDaily4Page::OnWizardFinish() {
    ScheduleRules::Weekdays days{};
    for (size_t i = 0; i < days.size(); ++i) {
        days[i] = days_[i]->GetValue();
    }
    ScheduleRules::WriteWeekdays(Item(), days);
    return true;
}
