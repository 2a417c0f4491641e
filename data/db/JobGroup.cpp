#include "data/db/JobGroup.h"

#include "data/RecordColumns.h"
#include "data/SchedulerException.h"
#include "data/SqlText.h"
#include "data/db/DataObjectVersion.h"
#include "data/db/Job.h"

#include <set>

namespace Scheduler::Db {

using DataManager::Database;
using namespace DataManager::Sql;

JobGroup::JobGroup() : BusinessObject(Origin::New) {
    InitFields();
}

JobGroup::JobGroup(const std::u16string& id, Database& database) : BusinessObject(Origin::Stored) {
    InitFields();
    Load(id, database);
}

void JobGroup::InitFields() {
    ClearFields();
    for (const char16_t* column :
         {u"JobGroupID", u"JobGroupName", u"JobGroupDescription", u"ParentJobGroupID"}) {
        SetField(column, u"");
    }
}

void JobGroup::Load(const std::u16string& id, Database& database) {
    LoadSingleRow(database, SelectByKeyStatement(id), u"JobGroup not found.");
}

void JobGroup::CreateTable(Database& database) {
    database.Execute(
        u"CREATE TABLE IF NOT EXISTS JobGroups(JobGroupID TEXT NOT NULL PRIMARY KEY,JobGroupName TEXT "
        u"NOT NULL,JobGroupDescription TEXT,ParentJobGroupID TEXT CONSTRAINT "
        u"[FK_JobGroups_JobGroups_ParentJobGroupID] REFERENCES [JobGroups]([JobGroupID]) ON DELETE "
        u"CASCADE);");
    database.Execute(u"CREATE UNIQUE INDEX IF NOT EXISTS UQ_JobGroups_JobGroupName_ParentJobGroupID ON "
                     u"JobGroups(JobGroupName,ParentJobGroupID)");
}

void JobGroup::Validate() const {
    if (GetJobGroupName().empty()) {
        throw Exception(Exception::kInvalidRow, u"JobGroupName is required for the JobGroup.");
    }
}

void JobGroup::Insert(Database& database, int64_t) {
    Validate();
    database.Execute(
        InsertStatement(u"JobGroups", {{u"JobGroupID", Quoted(GetJobGroupID())},
                                       {u"JobGroupName", Quoted(GetJobGroupName())},
                                       {u"JobGroupDescription", Quoted(GetJobGroupDescription())},
                                       {u"ParentJobGroupID", QuotedOrNull(GetParentJobGroupID())}}));
}

void JobGroup::Update(Database& database, int64_t) {
    Validate();
    database.Execute(UpdateStatement(u"JobGroups",
                                     {u"JobGroupName=" + Quoted(GetJobGroupName()),
                                      u"JobGroupDescription=" + Quoted(GetJobGroupDescription()),
                                      u"ParentJobGroupID=" + QuotedOrNull(GetParentJobGroupID())},
                                     GetPrimaryKeyName(), GetJobGroupID()));
}

void JobGroup::Delete(Database& database) {
    database.Execute(DeleteByKeyStatement());
}

void JobGroup::RegisterChange(Database& database) {
    Job().RegisterChange(database);
    RegisterTable(database, GetTableName());
}

void JobGroup::LoadFromRecord(const DataManager::ResultRow& row) {
    for (const char16_t* column :
         {u"JobGroupID", u"JobGroupName", u"JobGroupDescription", u"ParentJobGroupID"}) {
        SetField(column, DataManager::Record::Text(row, column));
    }
}

void JobGroup::UpgradeSchema(double version, Database& database) {
    UpgradeCountedTable(*this, version, database);
}

void JobGroup::DeleteMany(const std::vector<std::u16string>& ids, Database& database) {
    if (ids.empty()) {
        return;
    }
    database.Execute(u"DELETE FROM JobGroups WHERE JobGroupID IN " + QuotedList(ids));
    JobGroup().RegisterChange(database);
}

std::u16string JobGroup::GetFullPath(const std::u16string& id, Database& database) {
    std::u16string path;
    std::set<std::u16string> seen;
    std::u16string current = id;
    do {
        seen.insert(current);
        JobGroup group(current, database);
        path = u"/" + group.GetJobGroupName() + path;
        current = group.GetParentJobGroupID();
    } while (!current.empty() && seen.count(current) == 0);
    return path;
}

} // namespace Scheduler::Db
