/*
 * Stores runs of jobs as rows of JobInstances, with start and finish times as 64-bit numbers and
 * the status as an integer code. Insert and Update write every column from the fields after
 * checking that a JobID is set, and LoadFromRecord turns the numeric columns back into field text.
 * RequestAbortIfRunning changes the status in SQL alone, without loading the run.
 */
#include "data/db/JobInstance.h"

#include "data/RecordColumns.h"
#include "data/RunStatus.h"
#include "data/SchedulerException.h"
#include "data/SqlText.h"
#include "data/db/DataObjectVersion.h"

namespace Scheduler::Db {

using DataManager::Database;
using namespace DataManager::Sql;

JobInstance::JobInstance() : BusinessObject(Origin::New) {
    InitFields();
}

JobInstance::JobInstance(const std::u16string& id, Database& database) : BusinessObject(Origin::Stored) {
    InitFields();
    Load(id, database);
}

// A new run starts with zero times and the scheduled status, so Insert has numbers to write even
// when the caller sets none.
void JobInstance::InitFields() {
    ClearFields();
    SetField(u"JobInstanceID", u"");
    SetField(u"JobID", u"");
    SetFieldInt64(u"StartedAt", 0);
    SetFieldInt64(u"FinishedAt", 0);
    SetFieldInt(u"JobInstanceStatus", RunStatus::kScheduled);
    SetField(u"JobInstanceStatusDescription", u"");
}

void JobInstance::Load(const std::u16string& id, Database& database) {
    LoadSingleRow(database, SelectByKeyStatement(id), u"JobInstance not found.");
}

// The JobID reference is declared ON DELETE CASCADE, and JobID is indexed, so the rows of one job
// can be matched without scanning the whole table.
void JobInstance::CreateTable(Database& database) {
    database.Execute(
        u"CREATE TABLE IF NOT EXISTS JobInstances(JobInstanceID TEXT NOT NULL PRIMARY KEY,JobID TEXT "
        u"NOT NULL CONSTRAINT [FK_Jobs_JobInstances_JobID] REFERENCES [Jobs]([JobID]) ON DELETE "
        u"CASCADE,StartedAt INTEGER,FinishedAt INTEGER,JobInstanceStatus INTEGER,"
        u"JobInstanceStatusDescription TEXT);");
    database.Execute(u"CREATE INDEX IF NOT EXISTS IX_JobInstances_JobID ON JobInstances(JobID)");
}

void JobInstance::Validate() const {
    if (GetJobID().empty()) {
        throw Exception(Exception::kInvalidRow, u"JobID is required for the JobInstance.");
    }
}

// The time argument is unused. StartedAt and FinishedAt are written as the fields hold them, which
// is 0 when never set.
void JobInstance::Insert(Database& database, int64_t) {
    Validate();
    database.Execute(InsertStatement(
        u"JobInstances", {{u"JobInstanceID", Quoted(GetJobInstanceID())},
                          {u"JobID", Quoted(GetJobID())},
                          {u"StartedAt", Number(GetFieldInt64(u"StartedAt"))},
                          {u"FinishedAt", Number(GetFieldInt64(u"FinishedAt"))},
                          {u"JobInstanceStatus", Number(GetFieldInt(u"JobInstanceStatus"))},
                          {u"JobInstanceStatusDescription", Quoted(GetJobInstanceStatusDescription())}}));
}

// Rewrites every column except the key, so any field the caller did not load or set overwrites the
// stored value with its InitFields default.
void JobInstance::Update(Database& database, int64_t) {
    Validate();
    database.Execute(
        UpdateStatement(u"JobInstances",
                        {u"JobID= " + Quoted(GetJobID()), u"StartedAt=" + Number(GetFieldInt64(u"StartedAt")),
                         u"FinishedAt=" + Number(GetFieldInt64(u"FinishedAt")),
                         u"JobInstanceStatus=" + Number(GetFieldInt(u"JobInstanceStatus")),
                         u"JobInstanceStatusDescription=" + Quoted(GetJobInstanceStatusDescription())},
                        GetPrimaryKeyName(), GetJobInstanceID()));
}

void JobInstance::Delete(Database& database) {
    database.Execute(DeleteByKeyStatement());
}

// Int64Text and Int32Text turn the numeric columns into the text the fields hold, which
// GetFieldInt64 and GetFieldInt read back.
void JobInstance::LoadFromRecord(const DataManager::ResultRow& row) {
    using namespace DataManager::Record;
    for (const char16_t* column : {u"JobInstanceID", u"JobID", u"JobInstanceStatusDescription"}) {
        SetField(column, Text(row, column));
    }
    SetField(u"StartedAt", Int64Text(row, u"StartedAt"));
    SetField(u"FinishedAt", Int64Text(row, u"FinishedAt"));
    SetField(u"JobInstanceStatus", Int32Text(row, u"JobInstanceStatus"));
}

// The status test sits in the WHERE clause, so the database decides when the statement runs. An
// unknown id, or a run whose status is outside the list, matches no row and nothing changes, but
// the change is still registered. RegisterChange is called on a new empty JobInstance, since no
// run is loaded.
void JobInstance::RequestAbortIfRunning(const std::u16string& id, Database& database) {
    database.Execute(u"UPDATE JobInstances SET JobInstanceStatus=" + Number(RunStatus::kAbortInitiated) +
                     u" WHERE JobInstanceID=" + Quoted(id) + u" AND JobInstanceStatus IN (" +
                     RunStatus::SqlList<char16_t>(RunStatus::kRunning) + u")");
    JobInstance().RegisterChange(database);
}

void JobInstance::UpgradeSchema(double version, Database& database) {
    UpgradeCountedTable(*this, version, database);
}

} // namespace Scheduler::Db
