#pragma once

#include "scheduler_ui/properties/JobScheduleWizardPage.h"

class wxChoice;
class TwoDigitField;
class TimePicker;

// The final page of the yearly path of the Job Scheduler wizard: a month, a day and a time.
class CJobScheduleYearlyPage : public CJobScheduleWizardPage {
public:
    enum ControlId { kMonth = 1094, kTime = 1095, kDay = 1096 };
    explicit CJobScheduleYearlyPage(ScheduleWizardHost& wizard);

    bool OnSetActive() override;
    bool OnWizardFinish() override;
    wxChoice* GetMonthPicker() const { return month_; }
    TwoDigitField* GetDayPicker() const { return day_; }
    TimePicker* GetTimePicker() const { return time_; }

protected:
    void CreateControls(wxPanel* window) override;
    bool OnInitDialog() override;

private:
    // The day picker offers the days of the chosen month (29 for February).
    void LimitDaysToMonth();

    wxChoice* month_ = nullptr;
    TwoDigitField* day_ = nullptr;
    TimePicker* time_ = nullptr;
};
