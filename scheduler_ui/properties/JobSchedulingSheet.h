#pragma once

#include "data/complex/JobScheduledItemCpx.h"
#include "scheduler_ui/properties/BasePropertySheet.h"
#include "scheduler_ui/properties/JobSchedulePage1.h"
#include "scheduler_ui/properties/ScheduleWizardHost.h"

// The Job Scheduler wizard: builds or rebuilds the rule of one schedule item. The pages write the
// rule into the item (also when the wizard is cancelled after a page did); the caller takes it
// only when DoModal answers kIdWizardFinish. Its pages know it as their ScheduleWizardHost.
class CJobSchedulingSheet : public CBasePropertySheet, public ScheduleWizardHost {
public:
    // The mode is kAdd or kEdit.
    CJobSchedulingSheet(int mode, Scheduler::Complex::JobScheduledItemCpx& item, wxWindow* parent);

    Scheduler::Db::ScheduledItem& GetScheduledItem() const override { return *item_.GetScheduledItem(); }
    int GetMode() const override { return mode_; }
    CJobSchedulePage1& GetFirstPage() { return firstPage_; }

private:
    int mode_;
    Scheduler::Complex::JobScheduledItemCpx& item_;
    CJobSchedulePage1 firstPage_;
};
