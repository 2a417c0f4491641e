/*
 * Fills the job groups tree from copies of the updater's groups and jobs. NeedsRefresh compares
 * the updater's versions with the ones last loaded, LoadData copies the snapshots, and RebuildTree
 * turns the copies into items. The control's lock guards the copies and versions shared by these
 * calls. RequestRefresh resets the versions so that the next check reloads.
 */
#include "scheduler_ui/JobGroupsTreeCtrl.h"

#include "scheduler_ui/TreeItemValue.h"
#include "scheduler_ui/UiDataContext.h"
#include "scheduler_ui/WxText.h"

CJobGroupsTreeCtrl::~CJobGroupsTreeCtrl() {
    // Stop is called before the maps that LoadData fills are destroyed.
    Stop();
}

bool CJobGroupsTreeCtrl::NeedsRefresh() {
    auto updater = UiDataContext::Instance().GetUpdater();
    if (!updater) {
        // Without an updater there is nothing to load, so no refresh is reported.
        return false;
    }
    Threading::ScopedLock hold(&GetLock());
    return updater->GetJobGroupsVersion() > lastGroupsVersion_ ||
           updater->GetJobsVersion() > lastJobsVersion_;
}

void CJobGroupsTreeCtrl::LoadData() {
    auto updater = UiDataContext::Instance().GetUpdater();
    if (!updater) {
        return;
    }
    Threading::ScopedLock hold(&GetLock());
    ClearCopies();
    // The versions are read before the copies: a reload in between only causes one more load.
    int groupsVersion = updater->GetJobGroupsVersion();
    int jobsVersion = updater->GetJobsVersion();
    Scheduler::DataUpdaters::JobAndGroups::JobGroupMap groups;
    updater->CopyJobGroups(groups);
    Scheduler::DataUpdaters::JobAndGroups::JobMap jobs;
    updater->CopyJobs(jobs);
    // The copies are filled in locals and moved into the members only once both are complete.
    groups_ = std::move(groups);
    jobs_ = std::move(jobs);
    lastGroupsVersion_ = groupsVersion;
    lastJobsVersion_ = jobsVersion;
}

void CJobGroupsTreeCtrl::ClearCopies() {
    items_.clear();
    groups_.clear();
    groupSerials_.clear();
    jobs_.clear();
}

void CJobGroupsTreeCtrl::RebuildTree() {
    Threading::ScopedLock hold(&GetLock());
    Freeze();
    DeleteAllItems();
    items_.clear();
    groupSerials_.clear();
    // The root carries 0 and is kept in items_ under 0, which AddJobs falls back to.
    wxTreeItemId root = AddRoot("Job Groups", kGroupImage, kGroupImage, new TreeItemValue(0));
    SetItemBold(root);
    items_[0] = root;
    AddGroups(root, u"");
    AddJobs();
    UnselectAll();
    Thaw();
}

// Depth first from the top level, so a group whose chain of parents never reaches it (a missing
// parent, or a loop) gets no item, nor do its descendants.
void CJobGroupsTreeCtrl::AddGroups(const wxTreeItemId& parent, const std::u16string& parentId) {
    for (const auto& [serial, group] : groups_) {
        if (group->GetParentJobGroupID() != parentId) {
            continue;
        }
        wxTreeItemId item = AppendItem(parent, ToWx(group->GetJobGroupName()), kGroupImage, kGroupImage,
                                       new TreeItemValue(serial));
        items_[serial] = item;
        // Lets AddJobs find a job's group serial from the job's JobGroupID.
        groupSerials_[group->GetJobGroupID()] = serial;
        AddGroups(item, group->GetJobGroupID());
    }
    Expand(parent);
}

void CJobGroupsTreeCtrl::AddJobs() {
    for (const auto& [serial, job] : jobs_) {
        auto group = groupSerials_.find(job->GetJobGroupID());
        // A job whose group got no item goes under the root, serial 0.
        int parentSerial = group == groupSerials_.end() ? 0 : group->second;
        // A job stores minus its serial, so the sign tells a job from a group; for example, job 7
        // stores -7.
        AppendItem(items_[parentSerial], ToWx(job->GetJobName()), kJobImage, kJobImage,
                   new TreeItemValue(-serial));
    }
}

int CJobGroupsTreeCtrl::SelectedValue() const {
    return GetTreeItemValue(*this, GetSelection());
}

std::u16string CJobGroupsTreeCtrl::GetSelectedJobGroupId() const {
    Threading::ScopedLock hold(&GetLock());
    // The selected item's value is looked up as a group serial; a job's value is negative.
    auto found = groups_.find(SelectedValue());
    return found == groups_.end() ? u"" : found->second->GetJobGroupID();
}

std::u16string CJobGroupsTreeCtrl::GetSelectedJobId() const {
    Threading::ScopedLock hold(&GetLock());
    // Negating undoes the sign that AddJobs gave: a stored -7 looks up job 7.
    auto found = jobs_.find(-SelectedValue());
    return found == jobs_.end() ? u"" : found->second->GetJobID();
}

void CJobGroupsTreeCtrl::RequestRefresh() {
    Threading::ScopedLock hold(&GetLock());
    // Back to the initial -1, so NeedsRefresh sees any version of 0 or more as newer.
    lastGroupsVersion_ = -1;
    lastJobsVersion_ = -1;
    ForceNextCheck();
}
