/*
 * Reads and raises the per-table update counters in DataObjectVersions, and hands out one named
 * change event per table. Writers call IncrementVersion, which bumps the row and pulses the
 * table's event; readers call GetVersion and wait on the event from GetChangeEvent. The events
 * live in the map of one static instance, guarded by registryLock. Their names include the
 * instance string set by SetChangeEventInstance, and an event already created keeps its name. The
 * row-saving overrides all throw, so these rows change only through the statements written here.
 */
#include "data/db/DataObjectVersion.h"

#include "data/RecordColumns.h"
#include "data/SchedulerException.h"
#include "data/SqlText.h"
#include "data/WideNumbers.h"
#include "helpers/Threading.h"

namespace Scheduler::Db {

using DataManager::Database;

namespace {

const char16_t* const kEventPrefix = u"Global\\Tellmarsh.Larkwheel.DbObjectEvents.";

// Guards the registry's map, across the creation of a new event, so that two threads asking for
// one table at once get the same event.
Threading::CriticalSection registryLock;

// The service instance whose events this process uses (guarded by registryLock).
std::u16string& EventInstance() {
    // A function-local static is constructed on first use, so its use here does not depend on the
    // initialization order of other translation units.
    static std::u16string instance;
    return instance;
}

void RequireName(const std::u16string& tableName) {
    // The name is checked before any SQL is built, so an empty name fails with kInvalidRow instead
    // of silently matching no row.
    if (tableName.empty()) {
        throw Exception(Exception::kInvalidRow, u"DataObjectName is required for the DataObjectVersion.");
    }
}

} // namespace

DataObjectVersion::DataObjectVersion() : BusinessObject(Origin::New) {
    InitFields();
}

DataObjectVersion::DataObjectVersion(const std::u16string& tableName, Database& database)
    : BusinessObject(Origin::Stored) {
    InitFields();
    Load(tableName, database);
}

void DataObjectVersion::InitFields() {
    ClearFields();
    SetField(u"DataObjectName", u"");
    SetFieldInt(u"UpdateID", 0);
}

void DataObjectVersion::Load(const std::u16string& tableName, Database& database) {
    LoadSingleRow(database,
                  u"SELECT * FROM DataObjectVersions WHERE DataObjectName=" +
                      DataManager::Sql::Quoted(tableName),
                  u"DataObjectVersion not found.");
}

void DataObjectVersion::CreateTable(Database& database) {
    database.Execute(
        u"CREATE TABLE IF NOT EXISTS DataObjectVersions(DataObjectName TEXT PRIMARY KEY,UpdateID "
        u"INTEGER);");
}

void DataObjectVersion::Insert(Database&, int64_t) {
    throw Exception(u"DataObjectVersion save not available.");
}

void DataObjectVersion::Update(Database&, int64_t) {
    throw Exception(u"DataObjectVersion save not available.");
}

void DataObjectVersion::Delete(Database&) {
    throw Exception(u"DataObjectVersion delete not available.");
}

void DataObjectVersion::LoadFromRecord(const DataManager::ResultRow& row) {
    SetField(u"DataObjectName", DataManager::Record::Text(row, u"DataObjectName"));
    SetField(u"UpdateID", DataManager::Record::Int32Text(row, u"UpdateID"));
}

// Returns true without querying; saving is refused anyway, because Insert and Update throw.
bool DataObjectVersion::Exists(Database&) {
    return true;
}

DataObjectVersion& DataObjectVersion::EventRegistry() {
    static DataObjectVersion registry;
    return registry;
}

void DataObjectVersion::SetChangeEventInstance(std::u16string_view instance) {
    Threading::ScopedLock lock(&registryLock);
    EventInstance() = instance;
}

Threading::Event* DataObjectVersion::GetChangeEvent(const std::u16string& tableName) {
    Threading::ScopedLock lock(&registryLock);
    // The instance goes last, as on the channel names, so that the user's own service keeps the
    // plain names and a test's service never shares them.
    const std::u16string& instance = EventInstance();
    // For table Jobs with instance t1, the name is the prefix followed by Jobs.t1; with no
    // instance, it is the prefix followed by Jobs.
    const std::u16string name = kEventPrefix + tableName + (instance.empty() ? u"" : u"." + instance);
    auto& events = EventRegistry().events_;
    auto found = events.find(name);
    if (found != events.end()) {
        return found->second.get();
    }
    // A new event starts set; this one must not wake its first waiter at once.
    auto event = std::make_unique<Threading::Event>(name);
    event->SetState(false);
    // The emplace happens under the same lock as the find, so a thread that was blocked on the
    // lock finds this entry instead of creating a second event.
    return events.emplace(name, std::move(event)).first->second.get();
}

void DataObjectVersion::IncrementVersion(const std::u16string& tableName, Database& database) {
    RequireName(tableName);
    // The increment is done inside the database, in one statement, rather than read and written
    // back from here. If no row matches, nothing changes.
    database.Execute(u"UPDATE DataObjectVersions SET UpdateID=UpdateID + 1 WHERE DataObjectName=" +
                     DataManager::Sql::Quoted(tableName));
    Threading::Event* event = GetChangeEvent(tableName);
    // The event is pulsed even when the UPDATE matched no row.
    event->SetState(true);
    event->SetState(false);
}

int32_t DataObjectVersion::GetVersion(Database& database, const std::u16string& tableName) {
    RequireName(tableName);
    // A temporary object is loaded by name, and its constructor throws 201 when the row is
    // missing. Unlike IncrementVersion, a table without a counter is an error here.
    return DataObjectVersion(tableName, database).GetFieldInt(u"UpdateID");
}

void DataObjectVersion::InsertVersion(const std::u16string& tableName, Database& database) {
    RequireName(tableName);
    database.Execute(u"INSERT INTO DataObjectVersions(DataObjectName,UpdateID) VALUES (" +
                     DataManager::Sql::Quoted(tableName) + u",0)");
}

void UpgradeCountedTable(DataManager::BusinessObject& row, double version, Database& database) {
    // An exact comparison: only the 1.0 step creates the table and inserts the counter row. Later
    // steps skip it, so they never try to insert a second row under the same primary key.
    if (version == 1.0) {
        row.CreateTable(database);
        DataObjectVersion::InsertVersion(row.GetTableName(), database);
    }
}

} // namespace Scheduler::Db
