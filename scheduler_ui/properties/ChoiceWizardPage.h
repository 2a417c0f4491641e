#pragma once

#include "scheduler_ui/properties/JobScheduleWizardPage.h"
#include "wx_common/RadioChoice.h"

#include <initializer_list>
#include <memory>

// A page of the Job Scheduler wizard whose radio choice decides what follows it: a click on a
// choice, and the page's coming up again, set the following pages, the buttons and the enabled
// controls for the checked choice (SetNextPage; -1: none checked).
class CChoiceWizardPage : public CJobScheduleWizardPage {
public:
    using CJobScheduleWizardPage::CJobScheduleWizardPage;

    bool OnSetActive() override;
    virtual void SetNextPage(int choice) = 0;

    RadioChoice& GetChoice() const { return *choice_; }

protected:
    // The page's choice, made on its window before the choice's buttons are added.
    RadioChoice& MakeChoice(wxWindow* window);
    // Makes a click on each of the choices' buttons set what follows for that choice.
    void FollowChoices(std::initializer_list<int> choices);

private:
    std::unique_ptr<RadioChoice> choice_;
};
