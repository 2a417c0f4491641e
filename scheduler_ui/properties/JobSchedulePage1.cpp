#include "scheduler_ui/properties/JobSchedulePage1.h"

#include "data/db/ScheduledItem.h"
#include "wx_common/PageLayout.h"

CJobSchedulePage1::CJobSchedulePage1(ScheduleWizardHost& wizard)
    : CJobScheduleWizardPage(wizard, "Job Execution Schedule", "How do you want the Job to occur?"),
      oneOff_(wizard), daily_(wizard), monthly_(wizard), yearly_(wizard) {}

void CJobSchedulePage1::CreateControls(wxPanel* window) {
    choice_ = std::make_unique<RadioChoice>(window);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(choice_->Add(kOneOff, "One-off event"), 0, wxBOTTOM, 10);
    column->Add(choice_->Add(kDaily, "Daily event"), 0, wxBOTTOM, 10);
    column->Add(choice_->Add(kMonthly, "Monthly event"), 0, wxBOTTOM, 10);
    column->Add(choice_->Add(kYearly, "Yearly Event"));
    SetPageContent(window, column);
    for (int kind : {kOneOffKind, kDailyKind, kMonthlyKind, kYearlyKind}) {
        choice_->Button(kind)->Bind(wxEVT_RADIOBUTTON, [this, kind](wxCommandEvent&) { SetNextPage(kind); });
    }
}

// Editing: the rule's kind is chosen, tested in this order.
bool CJobSchedulePage1::OnInitDialog() {
    if (!IsEditing()) {
        return true;
    }
    try {
        const Scheduler::Db::ScheduledItem& item = Item();
        if (item.IsOneOff()) {
            choice_->Check(kOneOffKind);
        } else if (item.IsDailyAt() || item.IsHourlyAt() || item.IsEveryNHours() || item.IsEveryNMinutes()) {
            choice_->Check(kDailyKind);
        } else if (item.IsYearly()) {
            choice_->Check(kYearlyKind);
        } else if (item.IsMonthly()) {
            choice_->Check(kMonthlyKind);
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
        return nullptr;
    }
}

void CJobSchedulePage1::SetNextPage(int kind) {
    CBasePropertyPage* next = PageOfKind(kind);
    ReplaceFollowingPages(1, next);
    RequestButtons(next == nullptr ? 0 : PropertySheetHost::kNext);
}

bool CJobSchedulePage1::OnSetActive() {
    SetNextPage(choice_->Checked());
    return CJobScheduleWizardPage::OnSetActive();
}
