#pragma once

#include "scheduler_ui/properties/JobScheduleWizardPage.h"

#include <array>

class wxCheckBox;

// The weekdays page, the final page of every daily path: the days on which the rule occurs,
// written into the item on Finish.
class CJobScheduleDaily4Page : public CJobScheduleWizardPage {
public:
    // Monday to Sunday.
    static constexpr std::array<int, 7> kDayIds{1059, 1060, 1061, 1062, 1063, 1064, 1065};
    explicit CJobScheduleDaily4Page(ScheduleWizardHost& wizard);

    bool OnSetActive() override;
    bool OnWizardFinish() override;
    wxCheckBox* GetDayBox(int index) const { return days_.at(index); }

protected:
    void CreateControls(wxPanel* window) override;
    bool OnInitDialog() override;

private:
    std::array<wxCheckBox*, 7> days_{};
};
