#pragma once

#include "scheduler_ui/properties/JobScheduleWizardPage.h"

class TwoDigitField;
class TimePicker;

// The final page of the monthly path of the Job Scheduler wizard: a day of the month and a time.
class CJobScheduleMonthlyPage : public CJobScheduleWizardPage {
public:
    enum ControlId { kDay = 1094, kTime = 1095 };
    explicit CJobScheduleMonthlyPage(ScheduleWizardHost& wizard);

    bool OnSetActive() override;
    bool OnWizardFinish() override;
    TwoDigitField* GetDayPicker() const { return day_; }
    TimePicker* GetTimePicker() const { return time_; }

protected:
    void CreateControls(wxPanel* window) override;
    bool OnInitDialog() override;

private:
    TwoDigitField* day_ = nullptr;
    TimePicker* time_ = nullptr;
};
