/*
 * Maps a row of Jobs to the BusinessObject fields, with the statements that create, insert, update
 * and delete it. Insert and Update both run Validate first, so a job without a name never reaches
 * the database. The script column holds an encoded form. Only the script getter and setter convert
 * it through DecodeScript and EncodeScript; Insert, Update and LoadFromRecord move the stored form
 * unchanged.
 */
#include "data/db/Job.h"

#include "data/RecordColumns.h"
#include "data/SchedulerException.h"
#include "data/SqlText.h"
#include "data/db/DataObjectVersion.h"
#include "data/db/ScriptBase64.h"

namespace Scheduler::Db {

using DataManager::Database;
using namespace DataManager::Sql;

Job::Job() : BusinessObject(Origin::New) {
    InitFields();
}

Job::Job(const std::u16string& id, Database& database) : BusinessObject(Origin::Stored) {
    InitFields();
    Load(id, database);
}

void Job::InitFields() {
    ClearFields();
    for (const char16_t* column :
         {u"JobID", u"JobName", u"JobDescription", u"JobLarkwheelSource", u"JobGroupID"}) {
        SetField(column, u"");
    }
    // A new job is active unless the caller clears the flag.
    SetIsActive(true);
}

void Job::Load(const std::u16string& id, Database& database) {
    LoadSingleRow(database, SelectByKeyStatement(id), u"Job not found.");
}

void Job::CreateTable(Database& database) {
    database.Execute(u"CREATE TABLE IF NOT EXISTS Jobs(JobID TEXT NOT NULL PRIMARY KEY,JobName TEXT NOT NULL,"
                     u"JobDescription TEXT,JobLarkwheelSource TEXT,JobGroupID TEXT CONSTRAINT "
                     u"[FK_JobGroups_Jobs_JobGroupID] REFERENCES [JobGroups]([JobGroupID]) ON DELETE CASCADE,"
                     u"IsActive INTEGER);");
    // Job names are unique within a group, so saving a second job with the same JobName and
    // JobGroupID fails in the database.
    database.Execute(
        u"CREATE UNIQUE INDEX IF NOT EXISTS UQ_Jobs_JobName_JobGroupID ON Jobs(JobName,JobGroupID)");
}

void Job::Validate() const {
    // Only an empty name is refused; a name made of spaces passes.
    if (GetJobName().empty()) {
        throw Exception(Exception::kInvalidRow, u"JobName is required for the Job.");
    }
}

void Job::Insert(Database& database, int64_t) {
    Validate();
    database.Execute(
        InsertStatement(u"Jobs", {{u"JobID", Quoted(GetJobID())},
                                  {u"JobName", Quoted(GetJobName())},
                                  {u"JobDescription", Quoted(GetJobDescription())},
                                  {u"JobLarkwheelSource", Quoted(GetField(u"JobLarkwheelSource"))},
                                  {u"JobGroupID", QuotedOrNull(GetJobGroupID())},
                                  {u"IsActive", Flag(GetFieldBool(u"IsActive"))}}));
}

void Job::Update(Database& database, int64_t) {
    Validate();
    database.Execute(UpdateStatement(
        u"Jobs",
        {u"JobName=" + Quoted(GetJobName()), u"JobDescription=" + Quoted(GetJobDescription()),
         u"JobLarkwheelSource=" + Quoted(GetField(u"JobLarkwheelSource")),
         u"JobGroupID=" + QuotedOrNull(GetJobGroupID()), u"IsActive=" + Flag(GetFieldBool(u"IsActive"))},
        GetPrimaryKeyName(), GetJobID()));
}

void Job::Delete(Database& database) {
    database.Execute(DeleteByKeyStatement());
}

void Job::LoadFromRecord(const DataManager::ResultRow& row) {
    using namespace DataManager::Record;
    for (const char16_t* column :
         {u"JobID", u"JobName", u"JobDescription", u"JobLarkwheelSource", u"JobGroupID"}) {
        SetField(column, Text(row, column));
    }
    SetField(u"IsActive", FlagText(row, u"IsActive"));
}

void Job::UpgradeSchema(double version, Database& database) {
    UpgradeCountedTable(*this, version, database);
}

std::u16string Job::GetJobLarkwheelSource() const {
    // Reads the stored, encoded field and returns the decoded script.
    return DecodeScript(GetField(u"JobLarkwheelSource"));
}

void Job::SetJobLarkwheelSource(const std::u16string& script) {
    SetField(u"JobLarkwheelSource", EncodeScript(script));
}

void Job::DeleteMany(const std::vector<std::u16string>& ids, Database& database) {
    // An empty list returns before any statement is built, so no empty IN list is sent and no
    // change is registered.
    if (ids.empty()) {
        return;
    }
    // One statement deletes every listed job; ids that match no row are ignored.
    database.Execute(u"DELETE FROM Jobs WHERE JobID IN " + QuotedList(ids));
    // The change is registered once for the whole batch, through a freshly constructed Job.
    Job().RegisterChange(database);
}

} // namespace Scheduler::Db
