#pragma once

#include "scheduler_ui/properties/ChoiceWizardPage.h"
#include "scheduler_ui/properties/JobScheduleDailyPage.h"
#include "scheduler_ui/properties/JobScheduleMonthlyPage.h"
#include "scheduler_ui/properties/JobScheduleOneOffPage.h"
#include "scheduler_ui/properties/JobScheduleYearlyPage.h"

// The Job Scheduler wizard's first page: the kind of rule. Choosing a kind swaps in the pages of
// that kind, so the wizard always holds the pages of one path. It owns every other page.
class CJobSchedulePage1 : public CChoiceWizardPage {
public:
    enum ControlId { kOneOff = 1090, kDaily = 1091, kMonthly = 1092, kYearly = 1093 };
    enum Kind { kNone = -1, kOneOffKind = 0, kDailyKind = 1, kMonthlyKind = 2, kYearlyKind = 3 };
    explicit CJobSchedulePage1(ScheduleWizardHost& wizard);

    // Keeps only this page in the wizard and adds the page of the kind (none: no page).
    void SetNextPage(int kind) override;

    CJobScheduleOneOffPage& GetOneOffPage() { return oneOff_; }
    CJobScheduleDailyPage& GetDailyPage() { return daily_; }
    CJobScheduleMonthlyPage& GetMonthlyPage() { return monthly_; }
    CJobScheduleYearlyPage& GetYearlyPage() { return yearly_; }

protected:
    void CreateControls(wxPanel* window) override;
    bool OnInitDialog() override;

private:
    CBasePropertyPage* PageOfKind(int kind);

    CJobScheduleOneOffPage oneOff_;
    CJobScheduleDailyPage daily_;
    CJobScheduleMonthlyPage monthly_;
    CJobScheduleYearlyPage yearly_;
};
