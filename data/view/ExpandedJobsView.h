#pragma once

#include "data/ObjectQuery.h"
#include "data/ViewObject.h"

#include <array>
#include <string>
#include <string_view>

namespace Scheduler::DbView {

// One occurrence of a scheduled job as the view ExpandedJobsView joins it: the job, the rule it
// came from, when it was due and invoked, and its run. Status is the run's when the occurrence has
// a run with a status other than 0, else the occurrence's own. An occurrence without a run has
// empty run columns ("0" for the times); one whose rule or job is gone has no row.
class ExpandedJobsView : public DataManager::ViewObject {
public:
    static constexpr size_t kColumnCount = 16;
    // The view's columns, in the view's order.
    static const std::array<std::u16string_view, kColumnCount>& ColumnNames();

    ExpandedJobsView();

    // Empties the columns and sets the view's 16 to their defaults.
    void InitFields() override;
    void CreateView(DataManager::Database& database) override;
    std::u16string GetViewName() const override { return u"ExpandedJobsView"; }
    void LoadFromRecord(const DataManager::ResultRow& row) override;

    std::u16string GetJobID() const { return GetField(u"JobID"); }
    std::u16string GetJobName() const { return GetField(u"JobName"); }
    std::u16string GetJobDescription() const { return GetField(u"JobDescription"); }
    std::u16string GetJobGroupID() const { return GetField(u"JobGroupID"); }
    std::u16string GetScheduledItemID() const { return GetField(u"ScheduledItemID"); }
    std::u16string GetScheduledItemDescription() const { return GetField(u"ScheduledItemDescription"); }
    std::u16string GetExpandedScheduledItemID() const { return GetField(u"ExpandedScheduledItemID"); }
    std::u16string GetJobInstanceID() const { return GetField(u"JobInstanceID"); }
    std::u16string GetJobInstanceStatusDescription() const {
        return GetField(u"JobInstanceStatusDescription");
    }
};

namespace Search {

// The rows of the view that meet the criteria (the caller's).
class QueryExpandedJobsView : public DataManager::Search::ObjectQuery<ExpandedJobsView> {
public:
    explicit QueryExpandedJobsView(const DataManager::Search::Criterion* root) : ObjectQuery(root) {}
};

} // namespace Search

} // namespace Scheduler::DbView
