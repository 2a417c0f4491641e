/*
 * Provides the rows of the jobs list: row 0 is "..", then the current group's child groups, then
 * its jobs. The base's refresh work calls NeedsRefresh and LoadData, which copy the updater's
 * snapshots into the loaded vectors under the list's lock. TakeLoadedRows then swaps them in as
 * the shown rows. WalkTo changes the current group and does the same load, take and sort at once
 * on the caller's thread. Groups and jobs are sorted separately by the chosen column, so groups
 * always stay above jobs. Row ids carry a kind prefix, so a group and a job are never confused.
 */
#include "scheduler_ui/views/JobsViewList.h"

#include "data/SchedulerException.h"
#include "scheduler_ui/context/UiDataContext.h"
#include "scheduler_ui/controls/RowOrder.h"
#include "wx_common/MessageBoxes.h"

#include <algorithm>

CJobsViewList::~CJobsViewList() {
    // Stop runs while the members read by the overrides still exist; the base destructor runs only
    // after them.
    Stop();
}

void CJobsViewList::CreateColumns() {
    AppendColumn("Name", wxLIST_FORMAT_LEFT, 250);
    AppendColumn("Description", wxLIST_FORMAT_LEFT, 450);
    AppendColumn("Is Active", wxLIST_FORMAT_LEFT, 60);
}

const Scheduler::Db::JobGroup* CJobsViewList::GroupAt(int row) const {
    // GroupAt and JobAt take no lock, so callers hold it. For example, with 2 groups and 3 jobs,
    // rows 1 and 2 are groups and rows 3 to 5 are jobs.
    return row >= 1 && row <= static_cast<int>(groups_.size()) ? groups_[row - 1].get() : nullptr;
}

const Scheduler::Db::Job* CJobsViewList::JobAt(int row) const {
    // Row 3 in that example gives index 3 - 1 - 2 = 0, the first job; rows outside the jobs give
    // null.
    int index = row - 1 - static_cast<int>(groups_.size());
    return index >= 0 && index < static_cast<int>(jobs_.size()) ? jobs_[index].get() : nullptr;
}

bool CJobsViewList::IsGroupRow(int row) const {
    Threading::ScopedLock hold(&GetLock());
    return GroupAt(row) != nullptr;
}

bool CJobsViewList::IsJobRow(int row) const {
    Threading::ScopedLock hold(&GetLock());
    return JobAt(row) != nullptr;
}

std::u16string CJobsViewList::GetItemText(int row, int column) const {
    Threading::ScopedLock hold(&GetLock());
    if (row == 0) {
        // The ".." row has only a name.
        return column == kName ? u".." : u"";
    }
    if (const auto* group = GroupAt(row)) {
        switch (column) {
        case kName:
            return group->GetJobGroupName();
        case kDescription:
            return group->GetJobGroupDescription();
        default:
            return u"";
        }
    }
    if (const auto* job = JobAt(row)) {
        switch (column) {
        case kName:
            return job->GetJobName();
        case kDescription:
            return job->GetJobDescription();
        case kIsActive:
            // Only jobs have an active flag, so groups leave this column empty.
            return job->GetFieldBool(u"IsActive") ? u"Yes" : u"No";
        default:
            return u"";
        }
    }
    return u"";
}

int CJobsViewList::GetItemImage(int row, int column) const {
    // Columns other than the name column have no image, so they return without taking the lock.
    if (column != kName) {
        return -1;
    }
    Threading::ScopedLock hold(&GetLock());
    if (GroupAt(row) != nullptr) {
        return kGroupImage;
    }
    return JobAt(row) != nullptr ? kJobImage : -1;
}

int CJobsViewList::GetRowCount() const {
    Threading::ScopedLock hold(&GetLock());
    // The +1 counts the ".." row, so an empty group still shows one row.
    return static_cast<int>(groups_.size() + jobs_.size()) + 1;
}

void CJobsViewList::RequestRefresh() {
    Threading::ScopedLock hold(&GetLock());
    // Resetting the copied versions under the lock means no load can record newer versions between
    // the reset and the forced check.
    copiedVersions_ = {};
    ForceNextCheck();
}

bool CJobsViewList::NeedsRefresh() {
    auto updater = data_.GetUpdater();
    if (!updater) {
        // Without an updater there is nothing to compare against, so no refresh is ever requested.
        return false;
    }
    Threading::ScopedLock hold(&GetLock());
    return updater->IsNewerThan(copiedVersions_);
}

// Copies only, for TakeLoadedRows to show; the rows stay in the updater's order until the next
// walk or column click. The versions are read before the copies, so a reload in between only
// causes one more load.
void CJobsViewList::LoadData() {
    auto updater = data_.GetUpdater();
    if (!updater) {
        return;
    }
    Threading::ScopedLock hold(&GetLock());
    const auto versions = updater->GetVersions();
    loadedGroups_.clear();
    loadedJobs_.clear();
    // Only the current group's children are copied, so each walk needs a new load.
    updater->CopyChildGroups(currentGroupId_, loadedGroups_);
    updater->CopyChildJobs(currentGroupId_, loadedJobs_);
    // loaded_ tells TakeLoadedRows that a new set is waiting.
    loaded_ = true;
    copiedVersions_ = versions;
}

void CJobsViewList::TakeLoadedRows() {
    if (!loaded_) {
        return;
    }
    // Swapping hands the old shown rows to the loaded vectors, and the clears below then free
    // them.
    groups_.swap(loadedGroups_);
    jobs_.swap(loadedJobs_);
    loadedGroups_.clear();
    loadedJobs_.clear();
    // Clearing the flag makes a second call without a new load do nothing.
    loaded_ = false;
}

bool CJobsViewList::NamesItsRows() const {
    return true;
}

// Groups and jobs have ids of their own kinds, so a group never takes a job's selection.
std::u16string CJobsViewList::GetRowId(int row) const {
    if (row == 0) {
        return u"..";
    }
    if (const auto* group = GroupAt(row)) {
        // For example, a group and a job that share the id "7" get the ids "group:7" and "job:7".
        return u"group:" + group->GetJobGroupID();
    }
    if (const auto* job = JobAt(row)) {
        return u"job:" + job->GetJobID();
    }
    // Rows beyond the groups and jobs have no id.
    return u"";
}

void CJobsViewList::ClearRows() {
    groups_.clear();
    jobs_.clear();
    // Any load still waiting is dropped too, so it cannot replace the rows of a new group later.
    loadedGroups_.clear();
    loadedJobs_.clear();
    loaded_ = false;
}

std::u16string CJobsViewList::GetCurrentGroupId() const {
    Threading::ScopedLock hold(&GetLock());
    return currentGroupId_;
}

void CJobsViewList::ItemDoubleClicked(int row) {
    try {
        std::u16string target;
        {
            Threading::ScopedLock hold(&GetLock());
            if (row == 0) {
                // At the top level (empty current id), ".." has nowhere to go and the double-click
                // is ignored.
                if (currentGroupId_.empty()) {
                    return;
                }
                // The parent is read from the main database here, and a failure to read it is
                // caught below as a Scheduler::Exception.
                target = Scheduler::Db::JobGroup(currentGroupId_, *data_.GetMainDb()).GetParentJobGroupID();
            } else if (const auto* group = GroupAt(row)) {
                target = group->GetJobGroupID();
            } else {
                // Double-clicking a job row does nothing.
                return;
            }
        }
        // WalkTo is called after the block above ends, and it takes the lock itself.
        WalkTo(target);
    } catch (const Scheduler::Exception& error) {
        ShowWindowMessage(error.message, Platform::MB_ICONERROR);
    }
}

void CJobsViewList::WalkTo(const std::u16string& groupId) {
    Threading::ScopedLock hold(&GetLock());
    // The row count is set to zero first, so the control asks for no rows while they are being
    // replaced.
    SetItemCount(0);
    currentGroupId_ = groupId;
    ClearRows();
    // The load runs right away on this thread instead of waiting for the next refresh pass.
    LoadData();
    TakeLoadedRows();
    // SortRows keeps the current column and direction; only SortBy flips the direction.
    SortRows();
    ShowRowCount();
}

void CJobsViewList::OnColumnClick(int column) {
    ChangeRowsKeepingSelection([this, column] { SortBy(column); });
}

// ascending_ starts false, so the first header click sorts ascending and the next one descending.
void CJobsViewList::SortBy(int column) {
    switch (column) {
    case kName:
        jobSortColumn_ = u"JobName";
        groupSortColumn_ = u"JobGroupName";
        break;
    case kDescription:
        jobSortColumn_ = u"JobDescription";
        groupSortColumn_ = u"JobGroupDescription";
        break;
    case kIsActive:
        jobSortColumn_ = u"IsActive";
        // Groups have no active flag, so sorting by Is Active orders the groups by name.
        groupSortColumn_ = u"JobGroupName";
        break;
    }
    // A column outside the three known ones leaves the sort columns as they are, but the direction
    // still flips.
    ascending_ = !ascending_;
    SortRows();
}

void CJobsViewList::SortRows() {
    static const RowOrder::ColumnKinds kJobColumns{{u"JobID", RowOrder::Kind::Text},
                                                   {u"JobName", RowOrder::Kind::Text},
                                                   {u"JobDescription", RowOrder::Kind::Text},
                                                   {u"JobGroupID", RowOrder::Kind::Text},
                                                   {u"IsActive", RowOrder::Kind::Flag}};
    static const RowOrder::ColumnKinds kGroupColumns{{u"JobGroupID", RowOrder::Kind::Text},
                                                     {u"JobGroupName", RowOrder::Kind::Text},
                                                     {u"JobGroupDescription", RowOrder::Kind::Text},
                                                     {u"ParentJobGroupID", RowOrder::Kind::Text}};
    // Jobs and groups are sorted separately because the rows are laid out with groups first and
    // jobs after, whatever the order.
    RowOrder::Sort(jobs_, kJobColumns, jobSortColumn_, ascending_);
    RowOrder::Sort(groups_, kGroupColumns, groupSortColumn_, ascending_);
}

void CJobsViewList::CollectSelection(std::vector<std::u16string>& jobIds,
                                     std::vector<std::u16string>& groupIds) const {
    Threading::ScopedLock hold(&GetLock());
    // The walk runs from -1 and stops at -1 when no selected row is left; row 0 matches neither
    // kind and adds nothing.
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        if (const auto* group = GroupAt(static_cast<int>(row))) {
            groupIds.push_back(group->GetJobGroupID());
        } else if (const auto* job = JobAt(static_cast<int>(row))) {
            jobIds.push_back(job->GetJobID());
        }
    }
}
