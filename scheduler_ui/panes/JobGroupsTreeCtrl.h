#pragma once

#include "data/db/Job.h"
#include "data/db/JobGroup.h"
#include "scheduler_ui/context/JobAndGroups.h"
#include "scheduler_ui/controls/VirtTreeCtrl.h"

#include <map>
#include <memory>
#include <set>
#include <string>

class UiDataContext;

// The tree of the "Job Groups" pane: every group under the bold root "Job Groups", each job under
// its group (after the group's sub-groups), jobs without a reachable group under the root. Groups
// whose chain of parents never reaches the top (a missing parent, or a loop left by older data)
// are shown under the root too, so that the user can move them back. It copies the updater's
// snapshots on its refresh thread whenever the updater's versions moved, and rebuilds its items
// from the copies on the UI thread, where the copies take the place of the shown ones; the selected
// group or job stays selected when it is still there, and a group the user collapsed stays
// collapsed (every other group is expanded). Item data: 0 for the root, a group's serial
// number, minus a job's serial number.
class CJobGroupsTreeCtrl : public VirtTreeCtrl {
public:
    enum Image { kGroupImage = 0, kJobImage = 1 };

    // Reads the updater of the context.
    explicit CJobGroupsTreeCtrl(const UiDataContext& data);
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
    const UiDataContext& data_;

    void AddGroups(const wxTreeItemId& parent, const std::u16string& parentId);
    void AddUnreachableGroups(const wxTreeItemId& root);
    void AddGroupItem(const wxTreeItemId& parent, int serial, const Scheduler::Db::JobGroup& group);
    void AddJobs();
    int SelectedValue() const;
    void ExpandAsTheUserLeftThem();
    std::u16string GroupKeyOf(int value) const;
    void NoteExpansion(wxTreeEvent& event, bool expanded);

    void SelectById(const std::u16string& groupId, const std::u16string& jobId);

    using GroupMap = std::map<int, std::unique_ptr<Scheduler::Db::JobGroup>>;
    using JobMap = std::map<int, std::unique_ptr<Scheduler::Db::Job>>;

    std::map<int, wxTreeItemId> items_;
    // The copies the items show, and the last load, waiting for the next rebuild.
    GroupMap groups_;
    std::map<std::u16string, int> groupSerials_;
    JobMap jobs_;
    std::unique_ptr<GroupMap> loadedGroups_;
    std::unique_ptr<JobMap> loadedJobs_;
    // The ids of the groups the user collapsed ("" for the root).
    std::set<std::u16string> collapsedGroups_;
    bool rebuilding_ = false;
    Scheduler::DataUpdaters::JobAndGroups::Versions copiedVersions_;
};
