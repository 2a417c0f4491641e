/*
 * A list-style property sheet that shows one job run's status on a single page, below a header 60
 * high. CheckAllPages always passes, so the sheet never refuses to close.
 */
#include "scheduler_ui/JobInstanceStatus.h"

namespace {

constexpr int kHeaderHeight = 60;

} // namespace

CJobInstanceStatus::CJobInstanceStatus(const std::u16string& expandedScheduledItemId,
                                       const std::u16string& jobInstanceId, wxWindow* parent)
    : CBasePropertySheet("Job Instance Status", parent, Look::List), jobInstanceId_(jobInstanceId),
      expandedScheduledItemId_(expandedScheduledItemId) {
    SetHeaderHeight(kHeaderHeight);
    AddPage(&page_);
}

bool CJobInstanceStatus::CheckAllPages() {
    return true;
}
