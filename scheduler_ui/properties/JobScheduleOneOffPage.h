#pragma once

#include "scheduler_ui/properties/JobScheduleWizardPage.h"

class DateField;
class TimePicker;

// The final page of the one-off path of the Job Scheduler wizard: a date and a time, preset from
// the rule when editing, written into the item with its description on Finish.
class CJobScheduleOneOffPage : public CJobScheduleWizardPage {
public:
    enum ControlId { kDate = 1094, kTime = 1095 };
    explicit CJobScheduleOneOffPage(ScheduleWizardHost& wizard);

    bool OnSetActive() override;
    bool OnWizardFinish() override;
    DateField* GetDatePicker() const { return date_; }
    TimePicker* GetTimePicker() const { return time_; }

protected:
    void CreateControls(wxPanel* window) override;
    bool OnInitDialog() override;

private:
    DateField* date_ = nullptr;
    TimePicker* time_ = nullptr;
};
