#pragma once

#include "data/SchedulerException.h"
#include "scheduler_ui/properties/BasePropertyPage.h"
#include "scheduler_ui/properties/PropertySheetHost.h"

namespace Scheduler::Db {
class ScheduledItem;
}
class ScheduleWizardHost;
class TimePicker;

// A page of the Job Scheduler wizard: it reads and writes the wizard's schedule item and presets
// its controls from the item's rule when the wizard edits one (mode 1). The wizard that builds the
// page hands itself in; the page steps through it as through any sheet (GetSheet) while it is in it.
class CJobScheduleWizardPage : public CBasePropertyPage {
public:
    CJobScheduleWizardPage(ScheduleWizardHost& wizard, const wxString& caption,
                           const wxString& headerSubtitle);

protected:
    static constexpr int kBackAndFinish = PropertySheetHost::kBack | PropertySheetHost::kFinish;
    static constexpr int kBackAndNext = PropertySheetHost::kBack | PropertySheetHost::kNext;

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

private:
    ScheduleWizardHost& wizard_;
};
