/*
 * Offers the multiple-times-an-hour rule of the daily path, every 5 minutes or every 1 to 15
 * minutes, and puts its owned weekdays page after itself once a choice is made. Each choice goes
 * through SetNextPage. Next writes the chosen rule into the wizard's item, and the weekdays page
 * then adds the days.
 */
#include "scheduler_ui/properties/JobScheduleDaily3Page.h"

#include "data/db/ScheduledItem.h"
#include "scheduler_ui/properties/ScheduleRules.h"
#include "wx_common/PageLayout.h"
#include "wx_common/Pickers.h"

#include <wx/stattext.h>

namespace {

// The daily page, its branch page and this page stay when the choice changes.
constexpr int kDaily3PagesKept = 3;

} // namespace

CJobScheduleDaily3Page::CJobScheduleDaily3Page(ScheduleWizardHost& wizard)
    : CChoiceWizardPage(wizard, "Job Execution Schedule", "The Job will occur mulitple times in an hour"),
      weekdays_(wizard) {}

void CJobScheduleDaily3Page::CreateControls(wxPanel* window) {
    MakeChoice(window);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(GetChoice().Add(kEachFive, "Each 5 minutes"), 0, wxBOTTOM, 8);
    auto* each = new wxBoxSizer(wxHORIZONTAL);
    each->Add(GetChoice().Add(kEach, "Each"), 0, wxALIGN_CENTER_VERTICAL);
    step_ = NewNumberPicker(window, kStep, 1, 15, 1);
    each->Add(step_, 0, wxLEFT | wxRIGHT, 6);
    each->Add(new wxStaticText(window, wxID_ANY, "minute(s)"), 0, wxALIGN_CENTER_VERTICAL);
    column->Add(each);
    SetPageContent(window, column);
    // The choice values follow the order in which the buttons were added.
    FollowChoices({kEveryFiveMinutes, kEveryNMinutes});
}

bool CJobScheduleDaily3Page::OnInitDialog() {
    if (!IsEditing()) {
        SetNextPage(kNone);
        return true;
    }
    try {
        int step = Item().GetMinuteRecurrenceStep();
        // A stored step of 5 presets the five-minute choice. Any other step, e.g. 10, is shown in
        // the picker with the every-N choice checked.
        if (step == 5) {
            GetChoice().Check(kEveryFiveMinutes);
            SetNextPage(kEveryFiveMinutes);
        } else {
            ShowNumber(*step_, step);
            GetChoice().Check(kEveryNMinutes);
            SetNextPage(kEveryNMinutes);
        }
    } catch (const Scheduler::Exception& error) {
        ShowPresetError(error);
    }
    return true;
}

void CJobScheduleDaily3Page::SetNextPage(int choice) {
    // The picker is disabled first and enabled only for the every-N choice, so it can be edited
    // only while its value will be written.
    step_->Disable();
    // Both choices lead to the same weekdays page. With no choice, only the pages up to this one
    // stay.
    ReplaceFollowingPages(kDaily3PagesKept, choice == kNone ? nullptr : &weekdays_);
    if (choice == kEveryNMinutes) {
        step_->Enable();
    }
    RequestButtons(choice == kNone ? PropertySheetHost::kBack : kBackAndNext);
}

int CJobScheduleDaily3Page::OnWizardNext() {
    switch (GetChoice().Checked()) {
    case kEveryFiveMinutes:
        ScheduleRules::WriteEveryFiveMinutes(Item());
        break;
    case kEveryNMinutes:
        ScheduleRules::WriteEveryNMinutes(Item(), step_->GetValue());
        break;
    }
    return 0;
}
