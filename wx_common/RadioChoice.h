#pragma once

#include <wx/radiobut.h>

#include <vector>

class wxSizer;

// A group of radio buttons of which none needs to be checked. A GTK radio group always has one
// button on, so the group starts with a hidden button that stands for "no choice".
class RadioChoice {
public:
    // Creates the hidden button; the visible ones follow with Add, in order.
    explicit RadioChoice(wxWindow* parent);

    wxRadioButton* Add(wxWindowID id, const wxString& label);
    // The index of the checked button, -1 when none is.
    int Checked() const;
    // Checks the button (-1: none); raises no event.
    void Check(int index);
    wxRadioButton* Button(int index) const { return buttons_.at(index); }

private:
    wxWindow* parent_;
    wxRadioButton* none_;
    std::vector<wxRadioButton*> buttons_;
};
