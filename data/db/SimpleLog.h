#pragma once

#include "data/BusinessObject.h"
#include "data/ObjectQuery.h"

#include <string>

namespace Scheduler::Db {

// An entry of the scheduler's log (a row of SimpleLog in the log database). Its key is a number
// that the database assigns on insert.
class SimpleLog : public DataManager::BusinessObject {
public:
    SimpleLog();

    void InitFields() override;
    void Load(const std::u16string& id, DataManager::Database& database) override;
    void CreateTable(DataManager::Database& database) override;
    std::u16string GetPrimaryKeyName() const override { return u"SimpleLogID"; }
    // Both refuse an empty entry: Scheduler::Exception (201) "SimpleLogEntry is required for the
    // SimpleLog.". The insert leaves the key to the database.
    void Insert(DataManager::Database& database, int64_t now) override;
    void Update(DataManager::Database& database, int64_t now) override;
    void Delete(DataManager::Database& database) override;
    std::u16string GetTableName() const override { return u"SimpleLog"; }
    void LoadFromRecord(const DataManager::ResultRow& row) override;
    void UpgradeSchema(double version, DataManager::Database& database) override;
    // The decimal text of the entry number ("0" for a new entry).
    std::u16string GetPrimaryKeyValue() const override;

    std::u16string GetSimpleLogEntry() const { return GetField(u"SimpleLogEntry"); }
    std::u16string GetSimpleLogType() const { return GetField(u"SimpleLogType"); }
    std::u16string GetSimpleLogGroup() const { return GetField(u"SimpleLogGroup"); }

    // Stores one entry with the current time. Writing the log never interrupts the caller: every
    // failure is swallowed.
    static void WriteLog(DataManager::Database& database, const std::u16string& type,
                         const std::u16string& group, const std::u16string& entry) noexcept;
    // WriteLog with the type "Error".
    static void WriteError(DataManager::Database& database, const std::u16string& group,
                           const std::u16string& entry) noexcept;
    // WriteLog with the type "Info".
    static void WriteInfo(DataManager::Database& database, const std::u16string& group,
                          const std::u16string& entry) noexcept;
    // The highest entry number, 0 for an empty log.
    static int32_t GetMaxSimpleLogId(DataManager::Database& database);

private:
    void Validate() const;
};

namespace Search {

// The log entries that meet the criteria (the caller's). Selects "*" without ORDER BY items.
class QuerySimpleLog : public DataManager::Search::ObjectQuery<SimpleLog> {
public:
    explicit QuerySimpleLog(const DataManager::Search::Criterion* root) : ObjectQuery(root) {}
};

} // namespace Search

} // namespace Scheduler::Db
