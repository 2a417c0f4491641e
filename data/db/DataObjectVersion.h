#pragma once

#include "data/BusinessObject.h"
#include "helpers/ThreadingEvent.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Scheduler::Db {

// The update counter of one table (a row of DataObjectVersions) and the registry of the tables'
// change events. A commit raises the counter of each table it changed and pulses the table's
// event; readers in any process compare the counter with the value they saw last and take the
// event only as a reason to look early. The scheduler service owns the rows: the client raises
// and reads them but never adds, saves or deletes one.
class DataObjectVersion : public DataManager::BusinessObject {
public:
    DataObjectVersion();
    // Loads the counter of the table; Scheduler::Exception (201) "DataObjectVersion not found."
    // when it has none.
    DataObjectVersion(const std::u16string& tableName, DataManager::Database& database);
    DataObjectVersion(const DataObjectVersion&) = delete;
    DataObjectVersion& operator=(const DataObjectVersion&) = delete;

    void InitFields() override;
    void Load(const std::u16string& tableName, DataManager::Database& database) override;
    void CreateTable(DataManager::Database& database) override;
    std::u16string GetPrimaryKeyName() const override { return u"DataObjectName"; }
    // Both refuse: Scheduler::Exception (-1) "DataObjectVersion save not available.".
    void Insert(DataManager::Database& database, int64_t now) override;
    void Update(DataManager::Database& database, int64_t now) override;
    // Refuses: Scheduler::Exception (-1) "DataObjectVersion delete not available.".
    void Delete(DataManager::Database& database) override;
    std::u16string GetTableName() const override { return u"DataObjectVersions"; }
    void LoadFromRecord(const DataManager::ResultRow& row) override;
    bool Exists(DataManager::Database& database) override;
    std::u16string GetPrimaryKeyValue() const override { return GetField(u"DataObjectName"); }

    // The change event of a table ("Global\Tellmarsh.Larkwheel.DbObjectEvents." + table name, then
    // "." + the service instance when one is set), made on first use and reset then; every later
    // call answers the same event. Shared by name with every process of the user; valid until the
    // process ends.
    static Threading::Event* GetChangeEvent(const std::u16string& tableName);
    // Names the change events of this process after the scheduler service instance it works with
    // (the --instance of the service, the channel instance of the program; empty for the user's own
    // service), so that the writes of one instance never wake the readers of another. Set at
    // start-up, before the first event is asked for.
    static void SetChangeEventInstance(std::u16string_view instance);
    // Raises the table's counter by one in a single statement and pulses its change event (set,
    // then reset at once), which wakes every thread waiting on it at that moment. A table without
    // a counter changes nothing and is no error.
    static void IncrementVersion(const std::u16string& tableName, DataManager::Database& database);
    // The table's counter; "DataObjectVersion not found." (201) when it has none.
    static int32_t GetVersion(DataManager::Database& database, const std::u16string& tableName);
    // Adds the table's counter with the value 0 (schema upgrades only).
    static void InsertVersion(const std::u16string& tableName, DataManager::Database& database);

private:
    // The one instance whose map holds the events, destroyed (closing them) at process exit.
    static DataObjectVersion& EventRegistry();

    std::map<std::u16string, std::unique_ptr<Threading::Event>> events_;
};

// The schema upgrade shared by the counted tables' row types: at version 1.0 the row type's CREATE
// statements, then its counter with the value 0; any other version does nothing.
void UpgradeCountedTable(DataManager::BusinessObject& row, double version, DataManager::Database& database);

} // namespace Scheduler::Db
