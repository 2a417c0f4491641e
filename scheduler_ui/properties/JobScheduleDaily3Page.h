#pragma once

#include "scheduler_ui/properties/ChoiceWizardPage.h"
#include "scheduler_ui/properties/JobScheduleDaily4Page.h"

class TwoDigitField;

// The multiple-times-an-hour branch of the daily path: every 5 minutes, or every 1 to 15
// minutes; its weekdays page follows.
class CJobScheduleDaily3Page : public CChoiceWizardPage {
public:
    enum ControlId { kEachFive = 1106, kEach = 1104, kStep = 1105 };
    enum Choice { kNone = -1, kEveryFiveMinutes = 0, kEveryNMinutes = 1 };
    explicit CJobScheduleDaily3Page(ScheduleWizardHost& wizard);

    int OnWizardNext() override;
    void SetNextPage(int choice) override;

    TwoDigitField* GetStepPicker() const { return step_; }
    CJobScheduleDaily4Page& GetWeekdaysPage() { return weekdays_; }

protected:
    void CreateControls(wxPanel* window) override;
    bool OnInitDialog() override;

private:
    TwoDigitField* step_ = nullptr;
    CJobScheduleDaily4Page weekdays_;
};
