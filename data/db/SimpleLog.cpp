/*
 * Maps one entry of the SimpleLog table onto a BusinessObject with a numeric key, a text entry,
 * type and group, and a time in seconds. The static WriteLog builds a fresh entry stamped with the
 * current time and saves it, turning every failure into nothing; WriteError and WriteInfo only fix
 * its type. GetMaxSimpleLogId reads the highest key straight from the table.
 */
#include "data/db/SimpleLog.h"

#include "data/RecordColumns.h"
#include "data/SchedulerException.h"
#include "data/SqlText.h"
#include "data/db/DataObjectVersion.h"
#include "helpers/LeadingInteger.h"

#include <ctime>

namespace Scheduler::Db {

using DataManager::Database;
using Larkwheel::Helper::ReadLeadingInteger;
using namespace DataManager::Sql;

SimpleLog::SimpleLog() : BusinessObject(Origin::New) {
    InitFields();
}

void SimpleLog::InitFields() {
    ClearFields();
    // The key 0 marks an entry the database has not numbered yet; GetPrimaryKeyValue gives it as
    // "0".
    SetFieldInt(u"SimpleLogID", 0);
    for (const char16_t* column : {u"SimpleLogEntry", u"SimpleLogType", u"SimpleLogGroup"}) {
        SetField(column, u"");
    }
    SetFieldInt64(u"SimpleLogDateTime", 0);
}

void SimpleLog::Load(const std::u16string& id, Database& database) {
    // The key is a number: written bare, as the number the text holds.
    LoadSingleRow(database,
                  u"SELECT * FROM SimpleLog WHERE SimpleLogID=" + Number(ReadLeadingInteger<int32_t>(id)),
                  u"SimpleLog not found.");
}

void SimpleLog::CreateTable(Database& database) {
    database.Execute(
        u"CREATE TABLE IF NOT EXISTS SimpleLog(SimpleLogID INTEGER PRIMARY KEY,SimpleLogEntry TEXT,"
        u"SimpleLogType TEXT,SimpleLogGroup TEXT,SimpleLogDateTime INTEGER);");
    // An index on the time column lets the database find and order entries by time without
    // scanning the whole table.
    database.Execute(
        u"CREATE INDEX IF NOT EXISTS IX_SimpleLog_SimpleLogDateTime ON SimpleLog(SimpleLogDateTime)");
}

void SimpleLog::Validate() const {
    if (GetSimpleLogEntry().empty()) {
        throw Exception(Exception::kInvalidRow, u"SimpleLogEntry is required for the SimpleLog.");
    }
}

void SimpleLog::Insert(Database& database, int64_t) {
    Validate();
    // SimpleLogID is left out of the column list so the INTEGER PRIMARY KEY column takes the
    // number the database assigns.
    database.Execute(
        InsertStatement(u"SimpleLog", {{u"SimpleLogEntry", Quoted(GetSimpleLogEntry())},
                                       {u"SimpleLogType", Quoted(GetSimpleLogType())},
                                       {u"SimpleLogGroup", Quoted(GetSimpleLogGroup())},
                                       {u"SimpleLogDateTime", Number(GetFieldInt64(u"SimpleLogDateTime"))}}));
}

void SimpleLog::Update(Database& database, int64_t) {
    Validate();
    // The key is written bare, as the decimal text of the int field, matching the INTEGER column.
    database.Execute(u"UPDATE SimpleLog SET SimpleLogEntry=" + Quoted(GetSimpleLogEntry()) +
                     u",SimpleLogType=" + Quoted(GetSimpleLogType()) + u",SimpleLogGroup=" +
                     Quoted(GetSimpleLogGroup()) + u",SimpleLogDateTime=" +
                     Number(GetFieldInt64(u"SimpleLogDateTime")) + u" WHERE SimpleLogID=" +
                     GetPrimaryKeyValue());
}

void SimpleLog::Delete(Database& database) {
    // Deletes by the numeric key; a new entry's "0" matches no row, so deleting it changes
    // nothing.
    database.Execute(u"DELETE FROM SimpleLog WHERE SimpleLogID = " + GetPrimaryKeyValue());
}

void SimpleLog::LoadFromRecord(const DataManager::ResultRow& row) {
    using namespace DataManager::Record;
    SetField(u"SimpleLogID", Int32Text(row, u"SimpleLogID"));
    for (const char16_t* column : {u"SimpleLogEntry", u"SimpleLogType", u"SimpleLogGroup"}) {
        SetField(column, Text(row, column));
    }
    SetField(u"SimpleLogDateTime", Int64Text(row, u"SimpleLogDateTime"));
}

void SimpleLog::UpgradeSchema(double version, Database& database) {
    UpgradeCountedTable(*this, version, database);
}

std::u16string SimpleLog::GetPrimaryKeyValue() const {
    return Number(GetFieldInt(u"SimpleLogID"));
}

void SimpleLog::WriteLog(Database& database, const std::u16string& type, const std::u16string& group,
                         const std::u16string& entry) noexcept {
    try {
        SimpleLog log;
        log.SetField(u"SimpleLogType", type);
        log.SetField(u"SimpleLogGroup", group);
        // An empty entry makes Validate throw during the save; the catch below swallows it, so
        // nothing is stored.
        log.SetField(u"SimpleLogEntry", entry);
        // std::time gives seconds since the epoch, the value SimpleLogDateTime holds.
        log.SetFieldInt64(u"SimpleLogDateTime", std::time(nullptr));
        // The key "0" matches no entry, so Save inserts.
        log.Save(database);
    } catch (...) {
        // The log is never a reason to fail the caller.
    }
}

void SimpleLog::WriteError(Database& database, const std::u16string& group,
                           const std::u16string& entry) noexcept {
    WriteLog(database, u"Error", group, entry);
}

void SimpleLog::WriteInfo(Database& database, const std::u16string& group,
                          const std::u16string& entry) noexcept {
    WriteLog(database, u"Info", group, entry);
}

int32_t SimpleLog::GetMaxSimpleLogId(Database& database) {
    DataManager::ResultSet rows =
        database.Execute(u"SELECT MAX(SimpleLogID) As MaxSimpleLogID FROM SimpleLog");
    // An aggregate query without GROUP BY returns one row even for an empty table, its MAX being
    // NULL; rows.empty() covers a result with no row at all.
    return rows.empty() ? 0
                        : ReadLeadingInteger<int32_t>(DataManager::Record::Text(rows[0], u"MaxSimpleLogID"));
}

} // namespace Scheduler::Db
