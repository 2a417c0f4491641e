#include "scheduler_ui/DateField.h"

#include <wx/calctrl.h>
#include <wx/textctrl.h>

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

} // namespace

DateField::DateField(wxWindow* parent, wxWindowID id, const wxDateTime& date)
    : wxComboCtrl(parent, id, wxEmptyString), date_(date.IsValid() ? date : wxDateTime::Today()) {
    SetPopupControl(new CalendarPopup);
    SetPopupAnchor(wxRIGHT); // the calendar drops down aligned to the field's right
    SetValue(date_.FormatISODate());
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        wxDateTime typed;
        if (typed.ParseISODate(GetValue().Strip(wxString::both))) {
            date_ = typed;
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
