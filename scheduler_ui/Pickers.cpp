/*
 * Builds and fills the wizard's pickers. The Show functions ignore values out of range, so a
 * stored value that the control cannot show leaves the control as it was.
 */
#include "scheduler_ui/Pickers.h"

wxTimePickerCtrl* NewTimePicker(wxWindow* parent, wxWindowID id, int hour, int minute) {
    auto* picker = new wxTimePickerCtrl(parent, id);
    // A negative hour leaves the picker at the value it was created with.
    if (hour >= 0) {
        ShowTime(*picker, hour, minute);
    }
    return picker;
}

TimeOfDay ReadTime(const wxTimePickerCtrl& picker) {
    int hour = 0;
    int minute = 0;
    int second = 0;
    // An invalid value or a failed read gives the default {-1, -1}.
    if (!picker.GetValue().IsValid() || !picker.GetTime(&hour, &minute, &second)) {
        return {};
    }
    return {hour, minute};
}

void ShowTime(wxTimePickerCtrl& picker, int hour, int minute) {
    if (hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59) {
        picker.SetTime(hour, minute, 0);
    }
}

wxChoice* NewHourChoice(wxWindow* parent, wxWindowID id, int hour) {
    auto* choice = new wxChoice(parent, id);
    for (int h = 0; h < 24; ++h) {
        // h % 12 == 0 maps hours 0 and 12 to 12, so hour 0 shows "12 AM", hour 12 "12 PM" and hour
        // 13 "01 PM".
        choice->Append(wxString::Format("%02d %s", h % 12 == 0 ? 12 : h % 12, h < 12 ? "AM" : "PM"));
    }
    choice->SetSelection(hour);
    return choice;
}

wxSpinCtrl* NewNumberPicker(wxWindow* parent, wxWindowID id, int min, int max, int value) {
    return new wxSpinCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(70, -1), wxSP_ARROW_KEYS, min,
                          max, value);
}

void ShowNumber(wxSpinCtrl& picker, int value) {
    if (value >= picker.GetMin() && value <= picker.GetMax()) {
        picker.SetValue(value);
    }
}

void ShowHour(wxChoice& picker, int hour) {
    if (hour >= 0 && hour < 24) {
        picker.SetSelection(hour);
    }
}
