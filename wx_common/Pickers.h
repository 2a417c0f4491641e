#pragma once

#include "wx_common/DateField.h"
#include "wx_common/TimePicker.h"
#include "wx_common/TwoDigitField.h"

#include <wx/choice.h>

// Pickers as the scheduling wizard shows them, each as wide as its content: a time of day as
// "hh:mm tt" (TimePicker), a two-digit number for a minute or a day of the month ("mm", "dd"), a
// plain number for a step ("H", "m"), and a clock hour from a list ("hh tt").
// A time picker showing the time given (the current time when the hour is -1).
TimePicker* NewTimePicker(wxWindow* parent, wxWindowID id, int hour = -1, int minute = 0);

// A list of the 24 hours as a 12-hour clock shows them ("12 AM", "01 AM" ... "11 PM"); the
// selection's index is the hour.
wxChoice* NewHourChoice(wxWindow* parent, wxWindowID id, int hour);
// A step of hours or minutes ("H", "m"); a number typed outside the range is refused.
TwoDigitField* NewNumberPicker(wxWindow* parent, wxWindowID id, int min, int max, int value);
// Sets the value when it lies in the field's range; otherwise leaves it.
void ShowNumber(TwoDigitField& picker, int value);
void ShowHour(wxChoice& picker, int hour);
