#pragma once

#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/spinctrl.h>
#include <wx/timectrl.h>

// The wizard's pickers. A time picker gives hours and minutes (its seconds are never used); a
// single hour or minute is picked with a spin control or, as a clock hour, from a list.
struct TimeOfDay {
    int hour = -1; // -1 when the picker holds no valid time
    int minute = -1;
};

// A time picker showing the time given (the current time when the hour is -1).
wxTimePickerCtrl* NewTimePicker(wxWindow* parent, wxWindowID id, int hour = -1, int minute = 0);
TimeOfDay ReadTime(const wxTimePickerCtrl& picker);
// Sets the picker to the time; leaves it as it is when the time is not a valid one.
void ShowTime(wxTimePickerCtrl& picker, int hour, int minute);

// A list of the 24 hours as a 12-hour clock shows them ("12 AM", "01 AM" ... "11 PM"); the
// selection's index is the hour.
wxChoice* NewHourChoice(wxWindow* parent, wxWindowID id, int hour);
wxSpinCtrl* NewNumberPicker(wxWindow* parent, wxWindowID id, int min, int max, int value);
// Sets the value when it lies in the control's range; otherwise leaves it.
void ShowNumber(wxSpinCtrl& picker, int value);
void ShowHour(wxChoice& picker, int hour);
