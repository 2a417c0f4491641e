#pragma once

#include "scheduler_ui/JobScheduleWizardPage.h"

class wxSpinCtrl;
class wxTimePickerCtrl;

// The final page of the monthly path of the Job Scheduler wizard: a day of the month and a time.
class CJobScheduleMonthlyPage : public CJobScheduleWizardPage {
public:
    enum ControlId { kDay = 1094, kTime = 1095 };
    CJobScheduleMonthlyPage();

    bool OnSetActive() override;
    bool OnWizardFinish() override;
    wxSpinCtrl* GetDayPicker() const { return day_; }
    wxTimePickerCtrl* GetTimePicker() const { return time_; }

protected:
    void CreateControls(wxPanel* window) override;
    bool OnInitDialog() override;

private:
    wxSpinCtrl* day_ = nullptr;
    wxTimePickerCtrl* time_ = nullptr;
};
