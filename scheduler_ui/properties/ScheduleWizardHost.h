#pragma once

namespace Scheduler::Db {
class ScheduledItem;
}

// What the pages of the Job Scheduler wizard ask of the wizard (CJobSchedulingSheet): the schedule
// item whose rule they build, and whether they add a rule or edit one, when they preset their
// controls from the item's rule. The wizard hands itself to its pages as this when it builds them.
class ScheduleWizardHost {
public:
    enum Mode { kAdd = 0, kEdit = 1 };

    virtual Scheduler::Db::ScheduledItem& GetScheduledItem() const = 0;
    virtual int GetMode() const = 0;

protected:
    ~ScheduleWizardHost() = default;
};
