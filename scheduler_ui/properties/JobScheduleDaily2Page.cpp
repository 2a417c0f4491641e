/*
 * Lays out the hourly and every-N-hours choices as sentences of controls, loads an edited schedule
 * item into them, and writes the checked choice back into the item when the user moves on.
 * SetNextPage keeps the pickers, the following weekdays page and the wizard buttons in step with
 * the checked choice. With nothing checked, only Back is offered.
 */
#include "scheduler_ui/properties/JobScheduleDaily2Page.h"

#include "data/db/ScheduledItem.h"
#include "scheduler_ui/properties/ScheduleRules.h"
#include "wx_common/PageLayout.h"
#include "wx_common/Pickers.h"

#include <wx/stattext.h>

namespace {

// The daily page, this page and the page before them stay when the choice changes.
constexpr int kDaily2PagesKept = 3;

// A row of controls and words, as the page's sentences read.
wxBoxSizer* Sentence(std::initializer_list<wxObject*> parts) {
    // Static texts get 4 pixels on each side, and every other part must be a window. For
    // {eachHour, "at", minute field, "minute"}, the radio button and the field sit flush and each
    // word is padded, all centred vertically.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (wxObject* part : parts) {
        if (auto* text = dynamic_cast<wxStaticText*>(part)) {
            row->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
        } else {
            row->Add(static_cast<wxWindow*>(part), 0, wxALIGN_CENTER_VERTICAL);
        }
    }
    return row;
}

} // namespace

CJobScheduleDaily2Page::CJobScheduleDaily2Page(ScheduleWizardHost& wizard)
    : CChoiceWizardPage(wizard, "Job Execution Schedule", "The Job will occur multiple times a day"),
      weekdays_(wizard) {}

void CJobScheduleDaily2Page::CreateControls(wxPanel* window) {
    auto label = [window](const wxString& text) { return new wxStaticText(window, wxID_ANY, text); };
    // The choice must exist before its buttons are added below and before FollowChoices binds
    // them.
    MakeChoice(window);
    auto* column = new wxBoxSizer(wxVERTICAL);
    wxRadioButton* eachHour = GetChoice().Add(kEachHour, "Each Hour");
    hourlyMinute_ = NewMinuteField(window, kEachHourMinute, 0);
    column->Add(Sentence({eachHour, label("at"), hourlyMinute_, label("minute")}), 0, wxBOTTOM, 12);

    wxRadioButton* range = GetChoice().Add(kHourRange, "Hour Range");
    step_ = NewNumberPicker(window, kRangeStep, 1, 6, 1);
    from_ = NewHourChoice(window, kRangeFrom, 0);
    to_ = NewHourChoice(window, kRangeTo, 23);
    rangeMinute_ = NewMinuteField(window, kRangeMinute, 0);
    column->Add(range, 0, wxBOTTOM, 6);
    column->Add(Sentence({label("Each"), step_, label("hours")}), 0, wxLEFT | wxBOTTOM, 20);
    column->Add(Sentence({label("Between"), from_, label("and"), to_}), 0, wxLEFT | wxBOTTOM, 20);
    column->Add(Sentence({label("at"), rangeMinute_, label("minute")}), 0, wxLEFT, 20);
    SetPageContent(window, column);
    // A click on either radio button now calls SetNextPage for that choice.
    FollowChoices({kHourly, kEveryNHours});
}

bool CJobScheduleDaily2Page::OnInitDialog() {
    // A new item starts with nothing checked: every picker disabled, no weekdays page, only Back.
    if (!IsEditing()) {
        SetNextPage(kNone);
        return true;
    }
    try {
        const Scheduler::Db::ScheduledItem& item = Item();
        // An edited item of neither kind leaves both choices unchecked; OnSetActive later calls
        // SetNextPage with -1.
        if (item.IsHourlyAt()) {
            GetChoice().Check(kHourly);
            ShowNumber(*hourlyMinute_, item.GetMinuteStart());
            SetNextPage(kHourly);
        } else if (item.IsEveryNHours()) {
            ShowHour(*from_, item.GetHourStart());
            ShowHour(*to_, item.GetHourEnd());
            ShowNumber(*step_, item.GetHourRecurrenceStep());
            ShowNumber(*rangeMinute_, item.GetMinuteStart());
            GetChoice().Check(kEveryNHours);
            SetNextPage(kEveryNHours);
        }
    } catch (const Scheduler::Exception& error) {
        // A read error is reported, and the page keeps whatever was checked and shown before it.
        ShowPresetError(error);
    }
    return true;
}

void CJobScheduleDaily2Page::SetNextPage(int choice) {
    for (wxWindow* picker :
         std::initializer_list<wxWindow*>{hourlyMinute_, step_, from_, to_, rangeMinute_}) {
        // All pickers are disabled first, so after a switch from one choice to the other only the
        // new choice's pickers are enabled.
        picker->Disable();
    }
    // A checked choice places the weekdays page after the kept pages; with none checked, nothing
    // follows them.
    ReplaceFollowingPages(kDaily2PagesKept, choice == kNone ? nullptr : &weekdays_);
    if (choice == kHourly) {
        hourlyMinute_->Enable();
    } else if (choice == kEveryNHours) {
        for (wxWindow* picker : std::initializer_list<wxWindow*>{step_, from_, to_, rangeMinute_}) {
            picker->Enable();
        }
    }
    // Next is requested only once a choice is checked, so the wizard cannot move past this page
    // without one.
    RequestButtons(choice == kNone ? PropertySheetHost::kBack : kBackAndNext);
}

int CJobScheduleDaily2Page::OnWizardNext() {
    // Only the checked choice's values are written; with none checked the item is left unchanged.
    // The range's hours are passed as the hour choices' selection indexes.
    switch (GetChoice().Checked()) {
    case kHourly:
        ScheduleRules::WriteHourlyAt(Item(), hourlyMinute_->GetValue());
        break;
    case kEveryNHours:
        ScheduleRules::WriteEveryNHours(Item(), rangeMinute_->GetValue(), step_->GetValue(),
                                        from_->GetSelection(), to_->GetSelection());
        break;
    }
    return 0;
}
