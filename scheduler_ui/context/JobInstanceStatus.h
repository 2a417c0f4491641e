#pragma once

#include "scheduler_ui/properties/BasePropertySheet.h"
#include "scheduler_ui/properties/JobInstanceStatusHost.h"
#include "scheduler_ui/properties/JobInstanceStatusPage.h"

#include <string>

namespace DataManager {
class Database;
}

// "Job Instance Status": read-only; OK only closes it. Its page knows it as its
// JobInstanceStatusHost.
class CJobInstanceStatus : public CBasePropertySheet, public JobInstanceStatusHost {
public:
    // The run id is empty while the occurrence has not run.
    CJobInstanceStatus(DataManager::Database& mainDb, const std::u16string& expandedScheduledItemId,
                       const std::u16string& jobInstanceId, wxWindow* parent);

    std::u16string GetExpandedScheduledItemID() const override { return expandedScheduledItemId_; }
    std::u16string GetJobInstanceID() const override { return jobInstanceId_; }
    CJobInstanceStatusPage& GetPage() { return page_; }
    DataManager::Database& GetMainDb() const override { return mainDb_; }

protected:
    bool CheckAllPages() override;

private:
    DataManager::Database& mainDb_;
    std::u16string jobInstanceId_;
    std::u16string expandedScheduledItemId_;
    CJobInstanceStatusPage page_;
};
