#pragma once

#include "data/BusinessObject.h"
#include "data/ObjectQuery.h"

#include <string>
#include <vector>

namespace Scheduler::Db {

// A stored script with its name, description, group and active flag (a row of Jobs). The script is
// kept in JobLarkwheelSource as Base64 of its UTF-8 bytes.
class Job : public DataManager::BusinessObject {
public:
    Job();
    // Loads the job; Scheduler::Exception (201) "Job not found.".
    Job(const std::u16string& id, DataManager::Database& database);

    void InitFields() override;
    void Load(const std::u16string& id, DataManager::Database& database) override;
    void CreateTable(DataManager::Database& database) override;
    std::u16string GetPrimaryKeyName() const override { return u"JobID"; }
    // Both refuse an empty JobName: Scheduler::Exception (201) "JobName is required for the Job.".
    void Insert(DataManager::Database& database, int64_t now) override;
    void Update(DataManager::Database& database, int64_t now) override;
    void Delete(DataManager::Database& database) override;
    std::u16string GetTableName() const override { return u"Jobs"; }
    void LoadFromRecord(const DataManager::ResultRow& row) override;
    void UpgradeSchema(double version, DataManager::Database& database) override;
    std::u16string GetPrimaryKeyValue() const override { return GetJobID(); }

    std::u16string GetJobID() const { return GetField(u"JobID"); }
    std::u16string GetJobName() const { return GetField(u"JobName"); }
    std::u16string GetJobDescription() const { return GetField(u"JobDescription"); }
    // Empty for a job outside any group.
    std::u16string GetJobGroupID() const { return GetField(u"JobGroupID"); }
    void SetIsActive(bool active) { SetField(u"IsActive", DataManager::BoolToText(active)); }

    // The script, decoded from its stored Base64 form.
    std::u16string GetJobLarkwheelSource() const;
    // Stores the script's Base64 form (sent by the next Save).
    void SetJobLarkwheelSource(const std::u16string& script);

    // Deletes the listed jobs with one statement and registers the change; nothing for an empty list.
    static void DeleteMany(const std::vector<std::u16string>& ids, DataManager::Database& database);

private:
    void Validate() const;
};

namespace Search {

// Every job. Selects "*" without ORDER BY items.
class QueryJobs : public DataManager::Search::ObjectQuery<Job> {
public:
    QueryJobs() = default;
};

} // namespace Search

} // namespace Scheduler::Db
