/*
 * First page of the daily path: a once-a-day time, or a branch to multiple times a day or multiple
 * times an hour, whose pages it owns. Each choice goes through SetNextPage, which swaps in the one
 * page that follows. When editing, the choice is preset from the kind of the item's rule. Only the
 * once-a-day rule is written here, on Next.
 */
#include "scheduler_ui/properties/JobScheduleDailyPage.h"

#include "data/db/ScheduledItem.h"
#include "scheduler_ui/properties/ScheduleRules.h"
#include "wx_common/PageLayout.h"
#include "wx_common/Pickers.h"

namespace {

// The wizard's first page and this page stay when the choice changes.
constexpr int kDailyPagesKept = 2;

} // namespace

CJobScheduleDailyPage::CJobScheduleDailyPage(ScheduleWizardHost& wizard)
    : CChoiceWizardPage(wizard, "Job Execution Schedule", "The job will occur each day"), daily2_(wizard),
      daily3_(wizard), weekdays_(wizard) {}

void CJobScheduleDailyPage::CreateControls(wxPanel* window) {
    MakeChoice(window);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* once = new wxBoxSizer(wxHORIZONTAL);
    once->Add(GetChoice().Add(kOnceADay, "Once a Day at"), 0, wxALIGN_CENTER_VERTICAL);
    time_ = NewTimePicker(window, kTime, 0, 0);
    once->Add(time_, 0, wxLEFT, 6);
    column->Add(once, 0, wxBOTTOM, 10);
    column->Add(GetChoice().Add(kMultipleADay, "Multiple times a Day"), 0, wxBOTTOM, 10);
    column->Add(GetChoice().Add(kMultipleAnHour, "Multiple times an hour"));
    SetPageContent(window, column);
    FollowChoices({kOnce, kTimesADay, kTimesAnHour});
}

bool CJobScheduleDailyPage::OnInitDialog() {
    if (!IsEditing()) {
        SetNextPage(kNone);
        return true;
    }
    try {
        const Scheduler::Db::ScheduledItem& item = Item();
        if (item.IsDailyAt()) {
            GetChoice().Check(kOnce);
            PresetTime(*time_);
            SetNextPage(kOnce);
        } else if (item.IsHourlyAt() || item.IsEveryNHours()) {
            GetChoice().Check(kTimesADay);
            SetNextPage(kTimesADay);
        } else if (item.IsEveryNMinutes()) {
            GetChoice().Check(kTimesAnHour);
            SetNextPage(kTimesAnHour);
        }
    } catch (const Scheduler::Exception& error) {
        ShowPresetError(error);
    }
    // With a rule of none of these kinds, no choice is checked and SetNextPage is not called.
    return true;
}

void CJobScheduleDailyPage::SetNextPage(int choice) {
    // The time is disabled first and enabled only for once a day, so it can be edited only when it
    // will be written.
    time_->Disable();
    CBasePropertyPage* next = nullptr;
    switch (choice) {
    case kOnce:
        next = &weekdays_;
        time_->Enable();
        break;
    case kTimesADay:
        next = &daily2_;
        break;
    case kTimesAnHour:
        next = &daily3_;
        break;
    }
    // The first page and this one stay and whatever followed is replaced. For example, going from
    // times a day to once a day removes the times-a-day page and adds the weekdays page.
    ReplaceFollowingPages(kDailyPagesKept, next);
    RequestButtons(next == nullptr ? 0 : kBackAndNext);
}

// Coming back to this page keeps the pages behind it, so a weekdays page keeps its boxes: unlike
// the other choice pages it only asks for its buttons, and sets nothing that follows.
bool CJobScheduleDailyPage::OnSetActive() {
    RequestButtons(GetChoice().Checked() == kNone ? PropertySheetHost::kBack : kBackAndNext);
    return CJobScheduleWizardPage::OnSetActive();
}

int CJobScheduleDailyPage::OnWizardNext() {
    if (GetChoice().Checked() == kOnce) {
        // Other choices write nothing here; the times-an-hour branch writes its rule on its own
        // Next.
        ScheduleRules::WriteDailyAt(Item(), time_->GetHour(), time_->GetMinute());
    }
    return 0;
}
