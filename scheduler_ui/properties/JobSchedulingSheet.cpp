/*
 * Sets up the Job Scheduler wizard for one item: a taller header band, then its first page.
 */
#include "scheduler_ui/properties/JobSchedulingSheet.h"

namespace {

constexpr int kHeaderHeight = 70;

} // namespace

// firstPage_ is declared after mode_ and item_, so both are already set when the page receives the
// sheet.
CJobSchedulingSheet::CJobSchedulingSheet(int mode, Scheduler::Complex::JobScheduledItemCpx& item,
                                         wxWindow* parent)
    : CBasePropertySheet("Job Scheduler", parent, Look::Wizard), mode_(mode), item_(item), firstPage_(*this) {
    SetHeaderHeight(kHeaderHeight);
    AddPage(&firstPage_);
}
