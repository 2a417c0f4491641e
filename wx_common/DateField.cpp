#include "wx_common/DateField.h"

#include <wx/calctrl.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

namespace {

// The calendar that drops down from the field: a click on a day puts it in the field.
class CalendarPopup : public wxCalendarCtrl, public wxComboPopup {
public:
    bool Create(wxWindow* parent) override {
        if (!wxCalendarCtrl::Create(parent, wxID_ANY, wxDateTime::Today(), wxDefaultPosition, wxDefaultSize,
                                    wxCAL_SHOW_HOLIDAYS | wxCAL_SEQUENTIAL_MONTH_SELECTION)) {
            return false;
        }
        Bind(wxEVT_CALENDAR_DOUBLECLICKED, [this](wxCalendarEvent&) { Choose(); });
        Bind(wxEVT_CALENDAR_SEL_CHANGED, [this](wxCalendarEvent&) { Choose(); });
        return true;
    }
    wxWindow* GetControl() override { return this; }
    wxSize GetAdjustedSize(int, int, int) override { return GetBestSize(); }

    void SetStringValue(const wxString& text) override {
        wxDateTime date;
        if (date.ParseISODate(text)) {
            SetDate(date);
        }
    }
    wxString GetStringValue() const override { return GetDate().FormatISODate(); }

private:
    void Choose() {
        if (IsShown()) {
            Dismiss();
            GetComboCtrl()->SetValue(GetStringValue());
        }
    }
};

struct TypedDate {
    wxDateTime date;
    bool clamped; // the day typed was past the month's end
};

// A date typed as "year-month-day". A day past the month's end stands for the month's last day in
// that year (2026-02-31 is 2026-02-28), as a date picker takes it; anything else that is no date
// gives nothing.
std::optional<TypedDate> ParseTypedDate(const wxString& typed) {
    std::string text = typed.Strip(wxString::both).ToStdString();
    int parts[3] = {0, 0, 0};
    const char* next = text.data();
    const char* end = text.data() + text.size();
    for (int index = 0; index < 3; ++index) {
        auto [last, error] = std::from_chars(next, end, parts[index]);
        if (error != std::errc() || last == next || (index < 2 && (last == end || *last != '-'))) {
            return std::nullopt;
        }
        next = index < 2 ? last + 1 : last;
    }
    const int year = parts[0], month = parts[1], day = parts[2];
    if (next != end || text.find('-') != 4 || year < 1 || month < 1 || month > 12 || day < 1) {
        return std::nullopt;
    }
    const auto wxMonth = static_cast<wxDateTime::Month>(month - 1);
    const int lastDay = wxDateTime::GetNumberOfDays(wxMonth, year);
    return TypedDate{wxDateTime(static_cast<wxDateTime::wxDateTime_t>(std::min(day, lastDay)), wxMonth, year),
                     day > lastDay};
}

} // namespace

DateField::DateField(wxWindow* parent, wxWindowID id, const wxDateTime& date)
    : wxComboCtrl(parent, id, wxEmptyString), date_(date.IsValid() ? date : wxDateTime::Today()) {
    SetPopupControl(new CalendarPopup);
    SetPopupAnchor(wxRIGHT); // the calendar drops down aligned to the field's right
    SetValue(date_.FormatISODate());
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        if (std::optional<TypedDate> typed = ParseTypedDate(GetValue())) {
            date_ = typed->date;
            if (typed->clamped) {
                ChangeValue(date_.FormatISODate()); // shows the day the field took
                SetInsertionPointEnd();
            }
        }
        event.Skip();
    });
    // Text that is no date gives way to the last date the field held: the field always holds one.
    GetTextCtrl()->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        ChangeValue(date_.FormatISODate());
        event.Skip();
    });
}

void DateField::SetDate(const wxDateTime& date) {
    if (date.IsValid()) {
        date_ = date;
        ChangeValue(date.FormatISODate());
    }
}
