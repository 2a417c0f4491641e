/*
 * All buttons share the parent; the hidden one, created first with wxRB_GROUP, starts the group,
 * so buttons from Add join it and checking it clears them.
 */
#include "wx_common/RadioChoice.h"

RadioChoice::RadioChoice(wxWindow* parent)
    : parent_(parent),
      none_(new wxRadioButton(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxRB_GROUP)) {
    none_->Hide();
    none_->SetValue(true);
}

wxRadioButton* RadioChoice::Add(wxWindowID id, const wxString& label) {
    buttons_.push_back(new wxRadioButton(parent_, id, label));
    return buttons_.back();
}

// While the hidden button is on, no visible one is, giving -1.
int RadioChoice::Checked() const {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i]->GetValue()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void RadioChoice::Check(int index) {
    if (index < 0) {
        none_->SetValue(true);
    } else {
        // at() throws for an index past the last button.
        buttons_.at(index)->SetValue(true);
    }
}
