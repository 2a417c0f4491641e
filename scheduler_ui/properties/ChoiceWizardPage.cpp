/*
 * Wires a wizard page's radio choice to SetNextPage: once with the checked choice each time the
 * page becomes active, and once with the clicked choice on every click.
 */
#include "scheduler_ui/properties/ChoiceWizardPage.h"

bool CChoiceWizardPage::OnSetActive() {
    SetNextPage(choice_->Checked());
    return CJobScheduleWizardPage::OnSetActive();
}

RadioChoice& CChoiceWizardPage::MakeChoice(wxWindow* window) {
    choice_ = std::make_unique<RadioChoice>(window);
    return *choice_;
}

void CChoiceWizardPage::FollowChoices(std::initializer_list<int> choices) {
    for (int choice : choices) {
        choice_->Button(choice)->Bind(wxEVT_RADIOBUTTON,
                                      [this, choice](wxCommandEvent&) { SetNextPage(choice); });
    }
}
