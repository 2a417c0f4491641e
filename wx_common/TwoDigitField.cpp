#include "wx_common/TwoDigitField.h"

#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/valtext.h>

#include <algorithm>
#include <charconv>
#include <string>

TwoDigitField::TwoDigitField(wxWindow* parent, wxWindowID id, int min, int max, int value, int shownDigits)
    : wxPanel(parent, id), min_(min), max_(max), value_(std::clamp(value, min, max)), kept_(value_),
      shownDigits_(shownDigits), digits_(std::max<int>(shownDigits, std::to_string(max).size())) {
    text_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_RIGHT,
                           wxTextValidator(wxFILTER_DIGITS));
    text_->SetMaxLength(digits_);
    text_->SetInitialSize(text_->GetSizeFromTextSize(text_->GetTextExtent(wxString('0', digits_)).x));
    arrows_ = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    // The arrows only report presses; the field itself keeps the value and wraps it.
    arrows_->SetRange(-1, 1);
    arrows_->SetValue(0);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(text_, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(arrows_, 0, wxEXPAND);
    SetSizerAndFit(row);
    ShowValue();
    text_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTyped(); });
    // A digit typed into a full field makes a number longer than any of the range.
    text_->Bind(wxEVT_TEXT_MAXLEN, [this](wxCommandEvent&) { RefuseTyping(); });
    text_->Bind(wxEVT_KEY_DOWN, &TwoDigitField::OnKey, this);
    text_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        ShowValue(); // a half-typed number shows the value it stands for
        event.Skip();
    });
    arrows_->Bind(wxEVT_SPIN, &TwoDigitField::OnArrows, this);
}

void TwoDigitField::SetValue(int value) {
    if (value >= min_ && value <= max_) {
        value_ = value;
        ShowValue();
    }
}

void TwoDigitField::SetRange(int min, int max) {
    min_ = min;
    max_ = max;
    value_ = std::clamp(value_, min, max);
    ShowValue();
}

void TwoDigitField::Step(int delta) {
    int span = max_ - min_ + 1;
    value_ = min_ + ((value_ - min_ + delta) % span + span) % span;
    ShowValue();
}

void TwoDigitField::ShowValue() {
    kept_ = value_;
    wxString text = wxString::Format("%0*d", shownDigits_, value_);
    if (text_->GetValue() != text) {
        text_->ChangeValue(text);
    }
}

void TwoDigitField::OnTyped() {
    std::string typed = text_->GetValue().ToStdString();
    int number = 0;
    auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), number);
    if (error != std::errc() || end != typed.data() + typed.size()) {
        return; // no number (yet): the field keeps its value
    }
    const bool complete = static_cast<int>(typed.size()) >= digits_;
    if (number >= min_ && number <= max_) {
        value_ = number;
    } else if (number > max_ || complete) {
        TakeTyped(number);
    }
}

// A number outside the range, once it cannot grow into the range any more: what it stands for, or
// else the nearest end of the range (31 for a February day gives 29, "00" for a day 01), shown at
// once rather than a value the user did not type. A refused number leaves the value the field had
// before it was typed, not the part of it that was in the range.
void TwoDigitField::TakeTyped(int number) {
    if (typedOutsideRange_) {
        if (std::optional<int> taken = typedOutsideRange_(number)) {
            value_ = std::clamp(*taken, min_, max_);
        } else {
            RefuseTyping();
            return;
        }
    } else {
        value_ = std::clamp(number, min_, max_);
    }
    ShowValue();
    text_->SetInsertionPointEnd();
}

// The typing does not fit: the field beeps and has again the value it had before it.
void TwoDigitField::RefuseTyping() {
    wxBell();
    value_ = kept_;
    ShowValue();
    text_->SetInsertionPointEnd();
}

void TwoDigitField::OnKey(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_UP:
        Step(1);
        break;
    case WXK_DOWN:
        Step(-1);
        break;
    default:
        event.Skip();
    }
}

void TwoDigitField::OnArrows(wxSpinEvent& event) {
    Step(event.GetPosition() > 0 ? 1 : -1);
    arrows_->SetValue(0);
}

TwoDigitField* NewMinuteField(wxWindow* parent, wxWindowID id, int minute) {
    auto* field = new TwoDigitField(parent, id, 0, 59, minute);
    field->SetTypedOutsideRange(TwoDigitField::Refuse);
    return field;
}
