/*
 * Builds the read-only Job Instance Status sheet, whose single page reads the ids and the database
 * through the sheet as its host.
 */
#include "scheduler_ui/context/JobInstanceStatus.h"

namespace {

constexpr int kHeaderHeight = 60;

} // namespace

// page_ is declared after the ids and the database, so they are already set when the page receives
// the sheet.
CJobInstanceStatus::CJobInstanceStatus(DataManager::Database& mainDb,
                                       const std::u16string& expandedScheduledItemId,
                                       const std::u16string& jobInstanceId, wxWindow* parent)
    : CBasePropertySheet("Job Instance Status", parent, Look::List), mainDb_(mainDb),
      jobInstanceId_(jobInstanceId), expandedScheduledItemId_(expandedScheduledItemId), page_(*this) {
    SetHeaderHeight(kHeaderHeight);
    AddPage(&page_);
}

bool CJobInstanceStatus::CheckAllPages() {
    return true;
}
