/*
 * Declares the page's control ids and choice values and its pickers, and holds the weekdays page
 * by value.
 */
#pragma once

#include "scheduler_ui/properties/ChoiceWizardPage.h"
#include "scheduler_ui/properties/JobScheduleDaily4Page.h"

class wxChoice;
class TwoDigitField;

// The multiple-times-a-day branch of the daily path: each hour at a minute, or every 1 to 6 hours
// between two hours at a minute; its weekdays page follows.
class CJobScheduleDaily2Page : public CChoiceWizardPage {
public:
    enum ControlId {
        kEachHour = 1097,
        kEachHourMinute = 1098,
        kHourRange = 1099,
        kRangeStep = 1107,
        kRangeFrom = 1101,
        kRangeTo = 1102,
        kRangeMinute = 1103,
    };
    // Choice values are what SetNextPage and Check take; kNone is the -1 that means no button is
    // checked.
    enum Choice { kNone = -1, kHourly = 0, kEveryNHours = 1 };
    explicit CJobScheduleDaily2Page(ScheduleWizardHost& wizard);

    int OnWizardNext() override;
    void SetNextPage(int choice) override;

    TwoDigitField* GetHourlyMinutePicker() const { return hourlyMinute_; }
    TwoDigitField* GetStepPicker() const { return step_; }
    wxChoice* GetFromPicker() const { return from_; }
    wxChoice* GetToPicker() const { return to_; }
    TwoDigitField* GetRangeMinutePicker() const { return rangeMinute_; }
    CJobScheduleDaily4Page& GetWeekdaysPage() { return weekdays_; }

protected:
    void CreateControls(wxPanel* window) override;
    bool OnInitDialog() override;

private:
    // Null until CreateControls, and SetNextPage calls every picker, so it must not run before the
    // controls exist.
    TwoDigitField* hourlyMinute_ = nullptr;
    TwoDigitField* step_ = nullptr;
    wxChoice* from_ = nullptr;
    wxChoice* to_ = nullptr;
    TwoDigitField* rangeMinute_ = nullptr;
    // Built with the same wizard host and reused for either choice, so the same weekdays page
    // follows hourly and every-N-hours alike.
    CJobScheduleDaily4Page weekdays_;
};
