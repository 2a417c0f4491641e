#pragma once

#include "data/BusinessObject.h"

#include <string>

namespace Scheduler::Db {

// One run of a job (a row of JobInstances): start and finish times, a status code (data/RunStatus.h)
// and its text. The scheduler service creates and updates runs; the front end reads them and marks
// a run "abort initiated" when the user aborts it.
class JobInstance : public DataManager::BusinessObject {
public:
    JobInstance();
    // Loads the run; Scheduler::Exception (201) "JobInstance not found.".
    JobInstance(const std::u16string& id, DataManager::Database& database);

    void InitFields() override;
    void Load(const std::u16string& id, DataManager::Database& database) override;
    void CreateTable(DataManager::Database& database) override;
    std::u16string GetPrimaryKeyName() const override { return u"JobInstanceID"; }
    // Both refuse an empty JobID: Scheduler::Exception (201) "JobID is required for the JobInstance.".
    void Insert(DataManager::Database& database, int64_t now) override;
    void Update(DataManager::Database& database, int64_t now) override;
    void Delete(DataManager::Database& database) override;
    std::u16string GetTableName() const override { return u"JobInstances"; }
    void LoadFromRecord(const DataManager::ResultRow& row) override;
    void UpgradeSchema(double version, DataManager::Database& database) override;
    std::u16string GetPrimaryKeyValue() const override { return GetJobInstanceID(); }

    std::u16string GetJobInstanceID() const { return GetField(u"JobInstanceID"); }
    std::u16string GetJobID() const { return GetField(u"JobID"); }
    std::u16string GetJobInstanceStatusDescription() const {
        return GetField(u"JobInstanceStatusDescription");
    }

    // Asks the scheduler to abort the run only while it is starting or executing,
    // decided by the database when the statement runs: a run that has ended meanwhile keeps its
    // status. Queued in the caller's started transaction, whose commit announces the change; the
    // caller reads the run again to learn whether the request was recorded.
    static void RequestAbortIfRunning(const std::u16string& id, DataManager::Database& database);

private:
    void Validate() const;
};

} // namespace Scheduler::Db
