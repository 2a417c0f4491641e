#pragma once

#include "scheduler_ui/properties/ChoiceWizardPage.h"
#include "scheduler_ui/properties/JobScheduleDaily2Page.h"
#include "scheduler_ui/properties/JobScheduleDaily3Page.h"
#include "scheduler_ui/properties/JobScheduleDaily4Page.h"

class TimePicker;

// The first page of the daily path: once a day at a time (its weekdays page follows), multiple
// times a day or multiple times an hour (their branch pages follow).
class CJobScheduleDailyPage : public CChoiceWizardPage {
public:
    enum ControlId { kOnceADay = 1096, kTime = 1094, kMultipleADay = 1115, kMultipleAnHour = 1116 };
    enum Choice { kNone = -1, kOnce = 0, kTimesADay = 1, kTimesAnHour = 2 };
    explicit CJobScheduleDailyPage(ScheduleWizardHost& wizard);

    bool OnSetActive() override;
    int OnWizardNext() override;
    void SetNextPage(int choice) override;

    TimePicker* GetTimePicker() const { return time_; }
    CJobScheduleDaily2Page& GetDaily2Page() { return daily2_; }
    CJobScheduleDaily3Page& GetDaily3Page() { return daily3_; }
    CJobScheduleDaily4Page& GetWeekdaysPage() { return weekdays_; }

protected:
    void CreateControls(wxPanel* window) override;
    bool OnInitDialog() override;

private:
    TimePicker* time_ = nullptr;
    CJobScheduleDaily2Page daily2_;
    CJobScheduleDaily3Page daily3_;
    CJobScheduleDaily4Page weekdays_;
};
