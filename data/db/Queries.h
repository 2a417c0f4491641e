#pragma once

#include "data/ObjectQuery.h"
#include "data/db/ExpandedScheduledItem.h"
#include "data/db/Job.h"
#include "data/db/JobGroup.h"
#include "data/db/ScheduledItem.h"
#include "data/db/Setting.h"
#include "data/db/SimpleLog.h"

// The object queries over the scheduler's tables. Each selects "*" without ORDER BY items; the
// criteria, where a query takes them, stay the caller's.
namespace Scheduler::Db::Search {

using DataManager::Search::Criterion;

// Every job.
class QueryJobs : public DataManager::Search::ObjectQuery<Job> {
public:
    QueryJobs() = default;
};

// Every job group.
class QueryJobGroups : public DataManager::Search::ObjectQuery<JobGroup> {
public:
    QueryJobGroups() = default;
};

class QueryScheduledItems : public DataManager::Search::ObjectQuery<ScheduledItem> {
public:
    explicit QueryScheduledItems(const Criterion* root) : ObjectQuery(root) {}
};

class QueryExpandedScheduledItems : public DataManager::Search::ObjectQuery<ExpandedScheduledItem> {
public:
    explicit QueryExpandedScheduledItems(const Criterion* root) : ObjectQuery(root) {}
};

class QuerySettings : public DataManager::Search::ObjectQuery<Setting> {
public:
    explicit QuerySettings(const Criterion* root) : ObjectQuery(root) {}
};

class QuerySimpleLog : public DataManager::Search::ObjectQuery<SimpleLog> {
public:
    explicit QuerySimpleLog(const Criterion* root) : ObjectQuery(root) {}
};

} // namespace Scheduler::Db::Search
