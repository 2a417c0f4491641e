#include "scheduler_ui/panes/JobGroupsTreeCtrl.h"

#include "scheduler_ui/context/UiDataContext.h"
#include "scheduler_ui/controls/TreeItemValue.h"
#include "wx_common/WxText.h"

CJobGroupsTreeCtrl::CJobGroupsTreeCtrl(const UiDataContext& data) : data_(data) {
    Bind(wxEVT_TREE_ITEM_COLLAPSED, [this](wxTreeEvent& event) { NoteExpansion(event, false); });
    Bind(wxEVT_TREE_ITEM_EXPANDED, [this](wxTreeEvent& event) { NoteExpansion(event, true); });
}

CJobGroupsTreeCtrl::~CJobGroupsTreeCtrl() {
    Stop();
}

bool CJobGroupsTreeCtrl::NeedsRefresh() {
    auto updater = data_.GetUpdater();
    if (!updater) {
        return false;
    }
    Threading::ScopedLock hold(&GetLock());
    return updater->IsNewerThan(copiedVersions_);
}

void CJobGroupsTreeCtrl::LoadData() {
    auto updater = data_.GetUpdater();
    if (!updater) {
        return;
    }
    Threading::ScopedLock hold(&GetLock());
    const auto versions = updater->GetVersions();
    auto groups = std::make_unique<GroupMap>();
    updater->CopyJobGroups(*groups);
    auto jobs = std::make_unique<JobMap>();
    updater->CopyJobs(*jobs);
    loadedGroups_ = std::move(groups);
    loadedJobs_ = std::move(jobs);
    copiedVersions_ = versions;
}

void CJobGroupsTreeCtrl::RebuildTree() {
    Threading::ScopedLock hold(&GetLock());
    if (!loadedGroups_ || !loadedJobs_) {
        return;
    }
    // Read through the shown copies, whose serials the items carry.
    const std::u16string selectedGroup = GetSelectedJobGroupId();
    const std::u16string selectedJob = GetSelectedJobId();
    groups_ = std::move(*loadedGroups_);
    jobs_ = std::move(*loadedJobs_);
    loadedGroups_.reset();
    loadedJobs_.reset();

    Freeze();
    rebuilding_ = true;
    DeleteAllItems();
    items_.clear();
    groupSerials_.clear();
    wxTreeItemId root = AddRoot("Job Groups", kGroupImage, kGroupImage, new TreeItemValue(0));
    SetItemBold(root);
    items_[0] = root;
    AddGroups(root, u"");
    AddUnreachableGroups(root);
    AddJobs();
    ExpandAsTheUserLeftThem();
    UnselectAll();
    SelectById(selectedGroup, selectedJob);
    rebuilding_ = false;
    Thaw();
}

// Depth first from the top level. A group already placed is skipped, so a loop of parents ends.
void CJobGroupsTreeCtrl::AddGroups(const wxTreeItemId& parent, const std::u16string& parentId) {
    for (const auto& [serial, group] : groups_) {
        if (group->GetParentJobGroupID() != parentId || groupSerials_.count(group->GetJobGroupID()) != 0) {
            continue;
        }
        AddGroupItem(parent, serial, *group);
    }
}

// A group whose parents never reach the top (a missing parent or a loop) goes under the root with
// its descendants, the first of a loop standing for the rest.
void CJobGroupsTreeCtrl::AddUnreachableGroups(const wxTreeItemId& root) {
    for (const auto& [serial, group] : groups_) {
        if (groupSerials_.count(group->GetJobGroupID()) != 0) {
            continue;
        }
        AddGroupItem(root, serial, *group);
    }
}

// The group's item below `parent`, then its sub-groups below that.
void CJobGroupsTreeCtrl::AddGroupItem(const wxTreeItemId& parent, int serial,
                                      const Scheduler::Db::JobGroup& group) {
    wxTreeItemId item = AppendItem(parent, ToWx(group.GetJobGroupName()), kGroupImage, kGroupImage,
                                   new TreeItemValue(serial));
    items_[serial] = item;
    groupSerials_[group.GetJobGroupID()] = serial;
    AddGroups(item, group.GetJobGroupID());
}

void CJobGroupsTreeCtrl::AddJobs() {
    for (const auto& [serial, job] : jobs_) {
        auto group = groupSerials_.find(job->GetJobGroupID());
        int parentSerial = group == groupSerials_.end() ? 0 : group->second;
        items_[-serial] = AppendItem(items_[parentSerial], ToWx(job->GetJobName()), kJobImage, kJobImage,
                                     new TreeItemValue(-serial));
    }
}

// A group the user collapsed stays collapsed, every other one (new ones too) is expanded; once all
// items are in, so that a group holding only jobs opens as well.
void CJobGroupsTreeCtrl::ExpandAsTheUserLeftThem() {
    for (const auto& [value, item] : items_) {
        if (value >= 0 && collapsedGroups_.count(GroupKeyOf(value)) == 0) {
            Expand(item);
        }
    }
}

// The root's key is the top level's id, "".
std::u16string CJobGroupsTreeCtrl::GroupKeyOf(int value) const {
    auto group = groups_.find(value);
    return group == groups_.end() ? u"" : group->second->GetJobGroupID();
}

// The user's own expanding and collapsing of groups, kept by group id across rebuilds.
void CJobGroupsTreeCtrl::NoteExpansion(wxTreeEvent& event, bool expanded) {
    event.Skip();
    const int value = GetTreeItemValue(*this, event.GetItem());
    if (rebuilding_ || value < 0) {
        return;
    }
    Threading::ScopedLock hold(&GetLock());
    if (expanded) {
        collapsedGroups_.erase(GroupKeyOf(value));
    } else {
        collapsedGroups_.insert(GroupKeyOf(value));
    }
}

void CJobGroupsTreeCtrl::SelectById(const std::u16string& groupId, const std::u16string& jobId) {
    int value = 0;
    if (!groupId.empty()) {
        auto found = groupSerials_.find(groupId);
        value = found == groupSerials_.end() ? 0 : found->second;
    } else if (!jobId.empty()) {
        for (const auto& [serial, job] : jobs_) {
            if (job->GetJobID() == jobId) {
                value = -serial;
            }
        }
    }
    auto item = items_.find(value);
    if (value != 0 && item != items_.end()) {
        SelectItem(item->second);
    }
}

int CJobGroupsTreeCtrl::SelectedValue() const {
    return GetTreeItemValue(*this, GetSelection());
}

std::u16string CJobGroupsTreeCtrl::GetSelectedJobGroupId() const {
    Threading::ScopedLock hold(&GetLock());
    auto found = groups_.find(SelectedValue());
    return found == groups_.end() ? u"" : found->second->GetJobGroupID();
}

std::u16string CJobGroupsTreeCtrl::GetSelectedJobId() const {
    Threading::ScopedLock hold(&GetLock());
    auto found = jobs_.find(-SelectedValue());
    return found == jobs_.end() ? u"" : found->second->GetJobID();
}

void CJobGroupsTreeCtrl::RequestRefresh() {
    Threading::ScopedLock hold(&GetLock());
    copiedVersions_ = {};
    ForceNextCheck();
}
