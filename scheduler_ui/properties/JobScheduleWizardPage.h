#pragma once

#include "data/SchedulerException.h"
#include "scheduler_ui/properties/BasePropertyPage.h"
#include "scheduler_ui/properties/BasePropertySheet.h"

namespace Scheduler::Db {
class ScheduledItem;
}
class CJobSchedulingSheet;
class TimePicker;

// A page of the Job Scheduler wizard: it reads and writes the wizard's schedule item and presets
// its controls from the item's rule when the wizard edits one (mode 1).
class CJobScheduleWizardPage : public CBasePropertyPage {
public:
    CJobScheduleWizardPage(const wxString& caption, const wxString& headerSubtitle);

protected:
    static constexpr int kBackAndFinish = CBasePropertySheet::kBack | CBasePropertySheet::kFinish;
    static constexpr int kBackAndNext = CBasePropertySheet::kBack | CBasePropertySheet::kNext;

    CJobSchedulingSheet& Wizard() const;
    Scheduler::Db::ScheduledItem& Item() const;
    bool IsEditing() const;
    void RequestButtons(int buttons) const;
    // Takes the wizard's pages from index `keep` on out of it, then adds `next` unless it is null:
    // the wizard holds exactly the pages of one path.
    void ReplaceFollowingPages(int keep, CBasePropertyPage* next) const;
    // A failure while presetting from the item's rule: its message, the page keeps what it has.
    static void ShowPresetError(const Scheduler::Exception& error);
    // Shows the rule's HourStart and MinuteStart in the picker.
    void PresetTime(TimePicker& picker) const;
};
