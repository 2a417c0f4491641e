#pragma once

#include <wx/combo.h>
#include <wx/datetime.h>

class wxCalendarCtrl;

// A date shown as the schedule's lines write dates ("2013-03-05"), typed or chosen from a
// calendar that drops down at the field's right. It always holds a valid date: typed text that is
// no date leaves the last one, and shows it again when the field loses the focus; a typed day past
// the month's end is taken, and shown, as the month's last day in that year.
class DateField : public wxComboCtrl {
public:
    // Starts at the date given, or today when it is not valid.
    DateField(wxWindow* parent, wxWindowID id, const wxDateTime& date = wxDefaultDateTime);

    wxDateTime GetDate() const { return date_; }
    // Shows the date; an invalid one leaves the field as it is.
    void SetDate(const wxDateTime& date);

private:
    wxDateTime date_;
};
