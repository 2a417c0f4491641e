#pragma once

#include "data/db/Job.h"
#include "data/db/JobGroup.h"
#include "scheduler_ui/context/JobAndGroups.h"
#include "scheduler_ui/controls/VirtListCtrl.h"

#include <memory>
#include <string>
#include <vector>

class UiDataContext;

// The list of the Jobs view: a ".." row, then the child groups and the jobs of the current
// group, copied from the updater's snapshots (never read from the database) on the list's refresh
// thread whenever the updater's versions moved. Double-clicking a group walks into it, ".." walks
// back up; a click on a column header sorts by it, toggling the direction.
class CJobsViewList : public VirtListCtrl {
public:
    enum Column { kName = 0, kDescription = 1, kIsActive = 2 };
    enum Image { kGroupImage = 0, kJobImage = 1 };

    // Reads the updater and the main database of the context.
    explicit CJobsViewList(const UiDataContext& data) : data_(data) {}
    ~CJobsViewList() override;

    // Makes the refresh thread reload at its next pass, changed versions or not.
    void RequestRefresh();
    // Shows the contents of the group (empty: the top level), sorted.
    void WalkTo(const std::u16string& groupId);
    std::u16string GetCurrentGroupId() const;

    // The selected rows' ids, in row order; ".." adds nothing.
    void CollectSelection(std::vector<std::u16string>& jobIds, std::vector<std::u16string>& groupIds) const;
    // Row 0 is "..", then the groups, then the jobs.
    bool IsGroupRow(int row) const;
    bool IsJobRow(int row) const;

protected:
    std::u16string GetItemText(int row, int column) const override;
    int GetItemImage(int row, int column) const override;
    int GetRowCount() const override;
    void OnColumnClick(int column) override;
    void CreateColumns() override;
    bool NamesItsRows() const override;
    std::u16string GetRowId(int row) const override;
    void TakeLoadedRows() override;
    bool NeedsRefresh() override;
    void LoadData() override;
    void ItemDoubleClicked(int row) override;

private:
    void ClearRows();
    // Sorts by the column, the other way round than the last time.
    void SortBy(int column);
    void SortRows();
    const Scheduler::Db::JobGroup* GroupAt(int row) const;
    const Scheduler::Db::Job* JobAt(int row) const;

    const UiDataContext& data_;

    using Groups = std::vector<std::unique_ptr<Scheduler::Db::JobGroup>>;
    using Jobs = std::vector<std::unique_ptr<Scheduler::Db::Job>>;

    // The shown rows (changed on the UI thread only) and the last load, waiting to be shown.
    Groups groups_;
    Jobs jobs_;
    Groups loadedGroups_;
    Jobs loadedJobs_;
    bool loaded_ = false;
    std::u16string jobSortColumn_ = u"JobName";
    std::u16string groupSortColumn_ = u"JobGroupName";
    bool ascending_ = false;
    std::u16string currentGroupId_;
    Scheduler::DataUpdaters::JobAndGroups::Versions copiedVersions_;
};
