#include "data/view/ExpandedJobsViewPages.h"

#include "data/Criterion.h"
#include "data/EscapeSql.h"
#include "data/WideNumbers.h"

#include <deque>

namespace Scheduler::DbView::Search {

namespace {

using DataManager::Search::Criterion;

constexpr const char16_t* kTime = u"OccurrenceDateTime";
constexpr const char16_t* kId = u"ExpandedScheduledItemID";

ExpandedJobsViewPages::Key KeyOf(const ExpandedJobsView& row) {
    return {row.GetFieldInt64(kTime), row.GetExpandedScheduledItemID()};
}

// The nodes of one page's condition, chained with AND; the caller keeps them while the query runs.
class PageCondition {
public:
    void Add(Criterion node) {
        Criterion& added = nodes_.emplace_back(std::move(node));
        if (nodes_.size() > 1) {
            nodes_[nodes_.size() - 2].Chain(added, DataManager::Search::kAnd);
        }
    }
    // `first` OR `second`, in parentheses, as the next node of the chain.
    void AddEither(Criterion first, Criterion second) {
        Criterion& a = alternatives_.emplace_back(std::move(first));
        Criterion& b = alternatives_.emplace_back(std::move(second));
        a.Chain(b, DataManager::Search::kOr);
        Criterion group(u"", 0, u"");
        group.group = &a;
        group.groupJoin = DataManager::Search::kAnd;
        Add(std::move(group));
    }
    const Criterion* Root() const { return nodes_.empty() ? nullptr : &nodes_.front(); }

private:
    // A deque keeps its elements in place as it grows, so the chain's links stay valid.
    std::deque<Criterion> nodes_;
    std::deque<Criterion> alternatives_;
};

} // namespace

ExpandedJobsViewPages::ExpandedJobsViewPages(int64_t windowStart, int64_t windowEnd, size_t pageSize)
    : windowStart_(windowStart), windowEnd_(windowEnd), pageSize_(pageSize == 0 ? 1 : pageSize) {}

bool ExpandedJobsViewPages::ComesAfter(const ExpandedJobsView& row, const Key& key) {
    return ComesAfter(KeyOf(row), key);
}

bool ExpandedJobsViewPages::ComesAfter(const Key& own, const Key& key) {
    return own.occurrence != key.occurrence ? own.occurrence < key.occurrence : own.id < key.id;
}

ExpandedJobsViewPages::Rows ExpandedJobsViewPages::Next(DataManager::Database& database) {
    if (atEnd_) {
        return {};
    }
    using namespace DataManager::Search;
    PageCondition condition;
    if (windowStart_ != 0) {
        condition.Add({kTime, kGreaterOrEqual, DataManager::Int64ToText(windowStart_)});
    }
    if (windowEnd_ != 0) {
        condition.Add({kTime, kLessOrEqual, DataManager::Int64ToText(windowEnd_)});
    }
    if (last_) {
        // The time alone bounds the index range; the id orders the rows of one time.
        const std::u16string time = DataManager::Int64ToText(last_->occurrence);
        condition.Add({kTime, kLessOrEqual, time});
        condition.AddEither({kTime, kLess, time},
                            {kId, kLess, u"'" + DataManager::EscapeSql(last_->id) + u"'"});
    }
    QueryExpandedJobsView query(condition.Root());
    query.AddOrderBy(kTime, false);
    query.AddOrderBy(kId, false);
    query.SetRowLimit(pageSize_);
    Rows rows = RunQuery(database, query);
    if (rows.size() < pageSize_) {
        atEnd_ = true;
    }
    if (!rows.empty()) {
        last_ = KeyOf(*rows.back());
    }
    return rows;
}

} // namespace Scheduler::DbView::Search
