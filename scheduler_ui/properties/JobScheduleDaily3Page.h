#pragma once

#include "scheduler_ui/properties/JobScheduleDaily4Page.h"
#include "wx_common/RadioChoice.h"

#include <memory>

class wxSpinCtrl;

// The multiple-times-an-hour branch of the daily path: every 5 minutes, or every 1 to 15
// minutes; its weekdays page follows.
class CJobScheduleDaily3Page : public CJobScheduleWizardPage {
public:
    enum ControlId { kEachFive = 1106, kEach = 1104, kStep = 1105 };
    enum Choice { kNone = -1, kEveryFiveMinutes = 0, kEveryNMinutes = 1 };
    explicit CJobScheduleDaily3Page(ScheduleWizardHost& wizard);

    bool OnSetActive() override;
    int OnWizardNext() override;
    void SetNextPage(int choice);

    RadioChoice& GetChoice() const { return *choice_; }
    wxSpinCtrl* GetStepPicker() const { return step_; }
    CJobScheduleDaily4Page& GetWeekdaysPage() { return weekdays_; }

protected:
    void CreateControls(wxPanel* window) override;
    bool OnInitDialog() override;

private:
    std::unique_ptr<RadioChoice> choice_;
    wxSpinCtrl* step_ = nullptr;
    CJobScheduleDaily4Page weekdays_;
};
