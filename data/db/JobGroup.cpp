/*
 * Stores job groups as rows of JobGroups, each with an optional parent group. Insert and Update
 * check the name first. Update also climbs the parent chain in WouldLoop and adds the same test to
 * its SQL, so the database repeats it when the write runs. WouldLoop and GetFullPath load one
 * group per level and keep a set of visited IDs, so a stored cycle cannot keep them looping.
 */
#include "data/db/JobGroup.h"

#include "data/RecordColumns.h"
#include "data/RowRefusal.h"
#include "data/SchedulerException.h"
#include "data/SqlText.h"
#include "data/db/DataObjectVersion.h"
#include "helpers/TextConversion.h"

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

// The unique index pairs each name with its parent ID, so two groups under the same parent cannot
// share a name.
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

// The time argument is unused. An empty parent is written as NULL, which is where the recursive
// walk in Update stops.
void JobGroup::Insert(Database& database, int64_t) {
    Validate();
    database.Execute(
        InsertStatement(u"JobGroups", {{u"JobGroupID", Quoted(GetJobGroupID())},
                                       {u"JobGroupName", Quoted(GetJobGroupName())},
                                       {u"JobGroupDescription", Quoted(GetJobGroupDescription())},
                                       {u"ParentJobGroupID", QuotedOrNull(GetParentJobGroupID())}}));
}

// Both checks throw before any SQL is sent, so a refused change leaves the row as it was.
void JobGroup::Update(Database& database, int64_t) {
    Validate();
    RefuseLoop(database);
    std::u16string statement = UpdateStatement(u"JobGroups",
                                               {u"JobGroupName=" + Quoted(GetJobGroupName()),
                                                u"JobGroupDescription=" + Quoted(GetJobGroupDescription()),
                                                u"ParentJobGroupID=" + QuotedOrNull(GetParentJobGroupID())},
                                               GetPrimaryKeyName(), GetJobGroupID());
    // Example: moving A under C, where C sits under B and B under A. Above collects C, B and A; A
    // equals this group's ID, so the refusal function runs instead of the update.
    if (!GetParentJobGroupID().empty()) {
        // The check above reads the groups as they were; another writer may move a group in
        // between. The statement checks again where the service stores it, so that two moves at
        // the same time never store a loop: a move that would now close one fails the transaction
        // with the same refusal.
        statement +=
            u" AND CASE WHEN EXISTS (WITH RECURSIVE Above(ID) AS (SELECT " + Quoted(GetParentJobGroupID()) +
            u" UNION SELECT g.ParentJobGroupID FROM JobGroups g JOIN Above ON g.JobGroupID = Above.ID "
            u"WHERE g.ParentJobGroupID IS NOT NULL) SELECT 1 FROM Above WHERE ID = " +
            Quoted(GetJobGroupID()) + u") THEN " + Utf8ToWide(kRefuseRowFunction) + u"(" +
            Quoted(kLoopMessage) + u") ELSE 1 END";
    }
    database.Execute(statement);
}

void JobGroup::RefuseLoop(Database& database) const {
    if (WouldLoop(GetJobGroupID(), GetParentJobGroupID(), database)) {
        throw Exception(Exception::kInvalidRow, kLoopMessage);
    }
}

// Returns true as soon as the climb from parentId meets id. A parentId equal to id is caught on
// the first step, and an empty parentId gives false at once. Example: A under C, C under B, B
// under A visits C, B and A, then returns true. A cycle that never reaches id ends when
// seen.insert reports a repeat.
bool JobGroup::WouldLoop(const std::u16string& id, const std::u16string& parentId, Database& database) {
    std::set<std::u16string> seen;
    for (std::u16string current = parentId; !current.empty() && seen.insert(current).second;) {
        if (current == id) {
            return true;
        }
        current = JobGroup(current, database).GetParentJobGroupID();
    }
    return false;
}

void JobGroup::Delete(Database& database) {
    database.Execute(DeleteByKeyStatement());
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

// RegisterChange is called on a new empty JobGroup, since the statement covers many rows and loads
// none.
void JobGroup::DeleteMany(const std::vector<std::u16string>& ids, Database& database) {
    if (ids.empty()) {
        return;
    }
    database.Execute(u"DELETE FROM JobGroups WHERE JobGroupID IN " + QuotedList(ids));
    JobGroup().RegisterChange(database);
}

// Prepends one name per level. For Daily under top-level Reports, the first pass gives "/Daily",
// the second "/Reports/Daily", and the empty parent ends the loop. The first group is loaded
// unconditionally, so an unknown id throws.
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
