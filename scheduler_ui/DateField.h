#pragma once

#include <wx/combo.h>
#include <wx/datetime.h>

class wxCalendarCtrl;

// A date shown as the schedule's lines write dates ("2013-03-05"), typed or chosen from a
// calendar that drops down at the field's right.
class DateField : public wxComboCtrl {
public:
    // Starts at the date given, or today when it is not valid.
    DateField(wxWindow* parent, wxWindowID id, const wxDateTime& date = wxDefaultDateTime);

    // The date on display; invalid when the text typed is not a date.
    wxDateTime GetDate() const;
    // Shows the date; an invalid one leaves the field as it is.
    void SetDate(const wxDateTime& date);
};
