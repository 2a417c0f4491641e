/*
 * First page of the Job Scheduler wizard: a choice of rule kind. It owns the first page of each
 * kind's path as members. When editing, it checks the kind that matches the item's rule. A choice
 * goes through SetNextPage, which puts that kind's page after this one.
 */
#include "scheduler_ui/properties/JobSchedulePage1.h"

#include "data/db/ScheduledItem.h"
#include "wx_common/PageLayout.h"

CJobSchedulePage1::CJobSchedulePage1(ScheduleWizardHost& wizard)
    : CChoiceWizardPage(wizard, "Job Execution Schedule", "How do you want the Job to occur?"),
      oneOff_(wizard), daily_(wizard), monthly_(wizard), yearly_(wizard) {}

void CJobSchedulePage1::CreateControls(wxPanel* window) {
    MakeChoice(window);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(GetChoice().Add(kOneOff, "One-off event"), 0, wxBOTTOM, 10);
    column->Add(GetChoice().Add(kDaily, "Daily event"), 0, wxBOTTOM, 10);
    column->Add(GetChoice().Add(kMonthly, "Monthly event"), 0, wxBOTTOM, 10);
    column->Add(GetChoice().Add(kYearly, "Yearly Event"));
    SetPageContent(window, column);
    // The choice values follow the order in which the buttons were added.
    FollowChoices({kOneOffKind, kDailyKind, kMonthlyKind, kYearlyKind});
}

// Editing: the rule's kind is chosen, tested in this order.
bool CJobSchedulePage1::OnInitDialog() {
    if (!IsEditing()) {
        return true;
    }
    try {
        const Scheduler::Db::ScheduledItem& item = Item();
        if (item.IsOneOff()) {
            GetChoice().Check(kOneOffKind);
        } else if (item.IsDailyAt() || item.IsHourlyAt() || item.IsEveryNHours() || item.IsEveryNMinutes()) {
            GetChoice().Check(kDailyKind);
        } else if (item.IsYearly()) {
            GetChoice().Check(kYearlyKind);
        } else if (item.IsMonthly()) {
            // A rule of none of these kinds leaves no kind checked.
            GetChoice().Check(kMonthlyKind);
        }
    } catch (const Scheduler::Exception& error) {
        ShowPresetError(error);
    }
    return true;
}

CBasePropertyPage* CJobSchedulePage1::PageOfKind(int kind) {
    switch (kind) {
    case kOneOffKind:
        return &oneOff_;
    case kDailyKind:
        return &daily_;
    case kMonthlyKind:
        return &monthly_;
    case kYearlyKind:
        return &yearly_;
    default:
        // kNone and any other unknown value give no page.
        return nullptr;
    }
}

void CJobSchedulePage1::SetNextPage(int kind) {
    CBasePropertyPage* next = PageOfKind(kind);
    ReplaceFollowingPages(1, next);
    // Being the first page, it never offers Back; without a kind it offers no Next either, so a
    // kind must be chosen first.
    RequestButtons(next == nullptr ? 0 : PropertySheetHost::kNext);
}
