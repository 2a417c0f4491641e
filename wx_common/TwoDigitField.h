#pragma once

#include <wx/panel.h>

#include <functional>
#include <optional>

class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

// A number shown with at least two digits ("05"), as a clock shows hours and minutes and a date
// its day, or with as many as it has ("5") for a plain count: typed, or stepped with the arrows
// beside it or the Up and Down keys, wrapping round at either end of its range. A typed number past
// the range's end is taken as its end (31 in a field of February days gives 29), one below its
// start as its start once all digits are typed. The field is as wide as its widest number needs. A
// field whose numbers stand for others (a 12-hour clock's hour) reads a typed number outside its
// range its own way, and a field of a time refuses it (SetTypedOutsideRange). A digit typed into a
// full field is refused as a number of more digits than any of the range.
class TwoDigitField : public wxPanel {
public:
    // What a typed number outside the range stands for: the value in the range to take, or none
    // to refuse it (the field then beeps and shows again the value it had before the typing).
    using TypedOutsideRange = std::function<std::optional<int>(int typed)>;

    // The reading of a field that takes no number outside its range.
    static std::optional<int> Refuse(int) { return std::nullopt; }

    TwoDigitField(wxWindow* parent, wxWindowID id, int min, int max, int value, int shownDigits = 2);

    int GetValue() const { return value_; }
    // Values outside the range are ignored.
    void SetValue(int value);
    // Narrows or widens the range; a value outside it moves to the nearest end.
    void SetRange(int min, int max);
    int GetMin() const { return min_; }
    int GetMax() const { return max_; }

    // Replaces the taking of the nearest end for numbers typed outside the range.
    void SetTypedOutsideRange(TypedOutsideRange reading) { typedOutsideRange_ = std::move(reading); }

    // The field the number is typed into.
    wxTextCtrl* GetTextCtrl() const { return text_; }

private:
    void Step(int delta);
    void ShowValue();
    void OnTyped();
    void TakeTyped(int number);
    void RefuseTyping();
    void OnKey(wxKeyEvent& event);
    void OnArrows(wxSpinEvent& event);

    wxTextCtrl* text_ = nullptr;
    wxSpinButton* arrows_ = nullptr;
    int min_;
    int max_;
    int value_;
    // The value the field showed before the typing: what a refused number gives back. A typed
    // number is taken as the user types it ("2" on the way to "24", which a one-digit field shows
    // in full before the next digit comes), so refusing keeps this one.
    int kept_;
    int shownDigits_; // at least this many, with leading zeros
    int digits_;      // of the widest number of the range, at least shownDigits_
    TypedOutsideRange typedOutsideRange_;
};

// A minute ("mm"); a number typed past 59 is refused, never taken as 59.
TwoDigitField* NewMinuteField(wxWindow* parent, wxWindowID id, int minute);
