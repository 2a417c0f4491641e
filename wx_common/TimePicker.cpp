/*
 * Lays out an hour field of 1 to 12, a minute field and an AM/PM choice in one row; a 24-hour time
 * is split across the hour field and the choice on the way in and joined again on the way out.
 */
#include "wx_common/TimePicker.h"

#include "wx_common/TwoDigitField.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr int kAm = 0;
constexpr int kPm = 1;

int ClockHour(int hour) {
    // For example, 0 and 12 give 12, and 17 gives 5.
    return hour % 12 == 0 ? 12 : hour % 12;
}

} // namespace

TimePicker::TimePicker(wxWindow* parent, wxWindowID id, int hour, int minute) : wxPanel(parent, id) {
    // The fields start at 12, 00 and AM; SetTime below replaces them when the time given is valid.
    hour_ = new TwoDigitField(this, wxID_ANY, 1, 12, 12);
    minute_ = NewMinuteField(this, wxID_ANY, 0);
    half_ = new wxChoice(this, wxID_ANY);
    half_->Append("AM");
    half_->Append("PM");
    half_->SetSelection(kAm);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(hour_, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(new wxStaticText(this, wxID_ANY, ":"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
    row->Add(minute_, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(half_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    SetSizerAndFit(row);
    SetTime(hour, minute);
    // Hour numbers outside 1 to 12 go through TypedHour instead of being clamped to the range's
    // end.
    hour_->SetTypedOutsideRange([this](int typed) { return TypedHour(typed); });
}

// An hour typed as a 24-hour clock gives it: 13 to 23 are 1 to 11 PM, 0 is 12 AM. Other numbers
// are no hour and are refused.
std::optional<int> TimePicker::TypedHour(int typed) {
    if (typed < 0 || typed > 23) {
        return std::nullopt;
    }
    // The half is set as a side effect: typing 17 selects PM and the field then shows 05.
    half_->SetSelection(typed < 12 ? kAm : kPm);
    return ClockHour(typed);
}

void TimePicker::SetTime(int hour, int minute) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) {
        return;
    }
    hour_->SetValue(ClockHour(hour));
    minute_->SetValue(minute);
    half_->SetSelection(hour < 12 ? kAm : kPm);
}

int TimePicker::GetHour() const {
    // The clock hour 12 becomes 0 before the half is added: 12 AM gives 0, 12 PM gives 12, 5 PM
    // gives 17.
    return hour_->GetValue() % 12 + (half_->GetSelection() == kPm ? 12 : 0);
}

int TimePicker::GetMinute() const {
    return minute_->GetValue();
}
