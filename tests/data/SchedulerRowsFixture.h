#pragma once

#include "RecordingConnection.h"
#include "ServiceFixture.h"
#include "data/BusinessObject.h"
#include "data/db/Job.h"
#include "data/db/JobGroup.h"
#include "data/db/ScheduledItem.h"

#include <memory>

// The scheduler's rows against a real service: a recording connection of the main database, a
// second connection that sees only what reached the service, and makers of stored rows.
class SchedulerRows : public ServiceFixture {
protected:
    // Saves the row inside a transaction of its own making and answers the statements the save
    // queued (its INSERT or UPDATE); the commit then sends them.
    std::vector<std::u16string> SaveQueued(DataManager::BusinessObject& row) {
        std::unique_ptr<DataManager::Transaction> transaction(db.BeginTransaction());
        transaction->Begin();
        row.Save(db);
        const auto& queue = static_cast<DataManager::SharedMemSqliteTransaction&>(*transaction).GetQueue();
        std::vector<std::u16string> queued(queue.begin() + 1, queue.end());
        transaction->Commit();
        db.TakeRequests();
        return queued;
    }

    std::u16string StoredGroup(const std::u16string& name, const std::u16string& parentId = u"") {
        Scheduler::Db::JobGroup group;
        group.SetField(u"JobGroupName", name);
        group.SetField(u"ParentJobGroupID", parentId);
        group.Save(db);
        return group.GetJobGroupID();
    }

    std::u16string StoredJob(const std::u16string& name, const std::u16string& groupId = u"") {
        Scheduler::Db::Job job;
        job.SetField(u"JobName", name);
        job.SetField(u"JobGroupID", groupId);
        job.Save(db);
        return job.GetJobID();
    }

    std::u16string StoredRule(const std::u16string& jobId) {
        Scheduler::Db::ScheduledItem rule;
        rule.SetField(u"JobID", jobId);
        rule.SetDailyAt(8, 0);
        rule.Save(db);
        return rule.GetScheduledItemID();
    }

    // An occurrence of the rule with the status, stored as the service would store it.
    std::u16string StoredOccurrence(const std::u16string& ruleId, int32_t status, int64_t due,
                                    const std::u16string& runId = u"");

    std::u16string StoredRun(const std::u16string& jobId, int32_t status);

    // The number of rows of a table, as the service holds them.
    size_t Count(const std::u16string& table) { return other->Execute(u"SELECT * FROM " + table).size(); }

    RecordingConnection db{NewClient(MainChannel())};
    std::unique_ptr<DataManager::SharedMemSqliteConnection> other = NewConnection(MainChannel());
};
