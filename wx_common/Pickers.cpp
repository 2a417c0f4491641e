/*
 * Creates the wizard's pickers with their starting values, and sets them later only within their
 * ranges.
 */
#include "wx_common/Pickers.h"

#include <wx/datetime.h>

TimePicker* NewTimePicker(wxWindow* parent, wxWindowID id, int hour, int minute) {
    // Any negative hour, not only -1, takes the current hour and minute, ignoring the minute
    // passed.
    if (hour < 0) {
        wxDateTime now = wxDateTime::Now();
        hour = now.GetHour();
        minute = now.GetMinute();
    }
    return new TimePicker(parent, id, hour, minute);
}

wxChoice* NewHourChoice(wxWindow* parent, wxWindowID id, int hour) {
    auto* choice = new wxChoice(parent, id);
    for (int h = 0; h < 24; ++h) {
        // Index 0 reads "12 AM", 12 reads "12 PM", 13 reads "01 PM".
        choice->Append(wxString::Format("%02d %s", h % 12 == 0 ? 12 : h % 12, h < 12 ? "AM" : "PM"));
    }
    choice->SetSelection(hour);
    return choice;
}

TwoDigitField* NewNumberPicker(wxWindow* parent, wxWindowID id, int min, int max, int value) {
    // At least one digit is shown, so a step of 5 reads "5", not "05".
    auto* field = new TwoDigitField(parent, id, min, max, value, 1);
    field->SetTypedOutsideRange(TwoDigitField::Refuse);
    return field;
}

void ShowNumber(TwoDigitField& picker, int value) {
    picker.SetValue(value); // the field ignores values outside its range
}

void ShowHour(wxChoice& picker, int hour) {
    if (hour >= 0 && hour < 24) {
        picker.SetSelection(hour);
    }
}
