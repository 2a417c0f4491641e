#pragma once

#include <wx/panel.h>

#include <optional>

class TwoDigitField;
class wxChoice;

// A time of day as "hh:mm tt" shows it: the hour on a 12-hour clock, the minute, and AM or PM.
// It holds hours and minutes only, so what it gives back is exactly what the user sees. An hour
// typed on a 24-hour clock (17, 00) is shown as the same hour of the 12-hour clock (05 PM, 12 AM);
// a number that is no hour (24 and more), or no minute (60 and more), is refused: the
// picker beeps and keeps the time it showed.
class TimePicker : public wxPanel {
public:
    // Starts at the hour (0 to 23) and minute given.
    TimePicker(wxWindow* parent, wxWindowID id, int hour, int minute);

    // Shows the time; a time that is not one (hour outside 0 to 23, minute outside 0 to 59) leaves
    // the picker as it is.
    void SetTime(int hour, int minute);
    // The hour from 0 to 23 (12 AM is 0, 12 PM is 12).
    int GetHour() const;
    int GetMinute() const;

    TwoDigitField* GetHourField() const { return hour_; }
    TwoDigitField* GetMinuteField() const { return minute_; }
    wxChoice* GetHalfChoice() const { return half_; }

private:
    std::optional<int> TypedHour(int typed);

    TwoDigitField* hour_ = nullptr;
    TwoDigitField* minute_ = nullptr;
    wxChoice* half_ = nullptr; // "AM", "PM"
};
