#pragma once

#include "data/db/Job.h"
#include "data/db/JobGroup.h"
#include "scheduler_ui/VirtTreeCtrl.h"

#include <map>
#include <memory>
#include <string>

// The tree of the "Job Groups" pane: every group under the bold root "Job Groups", each job under
// its group (after the group's sub-groups), jobs without a reachable group under the root. It
// copies the updater's snapshots on its refresh thread whenever the updater's versions moved, and
// rebuilds its items from the copies on the UI thread. Item data: 0 for the root, a group's serial
// number, minus a job's serial number.
class CJobGroupsTreeCtrl : public VirtTreeCtrl {
public:
    enum Image { kGroupImage = 0, kJobImage = 1 };

    ~CJobGroupsTreeCtrl() override;

    // The JobGroupID of the selected group; "" when no group is selected (the root included).
    std::u16string GetSelectedJobGroupId() const;
    // The JobID of the selected job; "" when no job is selected.
    std::u16string GetSelectedJobId() const;
    // Makes the next pass of the refresh thread reload and rebuild, changed versions or not.
    void RequestRefresh();

protected:
    bool NeedsRefresh() override;
    void LoadData() override;
    void RebuildTree() override;

private:
    void ClearCopies();
    void AddGroups(const wxTreeItemId& parent, const std::u16string& parentId);
    void AddJobs();
    int SelectedValue() const;

    std::map<int, wxTreeItemId> items_;
    std::map<int, std::unique_ptr<Scheduler::Db::JobGroup>> groups_;
    std::map<std::u16string, int> groupSerials_;
    std::map<int, std::unique_ptr<Scheduler::Db::Job>> jobs_;
    int lastGroupsVersion_ = -1;
    int lastJobsVersion_ = -1;
};
