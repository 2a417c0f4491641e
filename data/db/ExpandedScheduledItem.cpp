/*
 * Maps one occurrence row of ExpandedScheduledItems to the BusinessObject fields and back, with
 * the SQL that creates, inserts, updates and deletes it. InitFields sets the defaults,
 * LoadFromRecord fills the fields from a result row, and Insert and Update write them out through
 * the SqlText quoting and number helpers. Two statics act on rows by id rather than on a loaded
 * object: DeletePendingOccurrences removes the still-scheduled occurrences of a rule, and
 * CancelIfNotStarted cancels one occurrence with a conditional UPDATE.
 */
#include "data/db/ExpandedScheduledItem.h"

#include "data/RecordColumns.h"
#include "data/RunStatus.h"
#include "data/SqlText.h"
#include "data/db/DataObjectVersion.h"

namespace Scheduler::Db {

using DataManager::Database;
using namespace DataManager::Sql;

ExpandedScheduledItem::ExpandedScheduledItem() : BusinessObject(Origin::New) {
    InitFields();
}

ExpandedScheduledItem::ExpandedScheduledItem(const std::u16string& id, Database& database)
    : BusinessObject(Origin::Stored) {
    // Every field gets its default before Load reads the row; Load throws when the id has no row.
    InitFields();
    Load(id, database);
}

void ExpandedScheduledItem::InitFields() {
    ClearFields();
    SetField(u"ExpandedScheduledItemID", u"");
    SetField(u"JobInstanceID", u"");
    SetField(u"ExpandedKey", u"");
    SetField(u"ScheduledItemID", u"");
    SetFieldInt64(u"OccurrenceDateTime", 0);
    SetFieldInt64(u"InvokedDateTime", 0);
    // A new occurrence starts as scheduled, which is the status DeletePendingOccurrences matches.
    SetFieldInt(u"Status", RunStatus::kScheduled);
}

void ExpandedScheduledItem::Load(const std::u16string& id, Database& database) {
    LoadSingleRow(database,
                  u"SELECT * FROM ExpandedScheduledItems WHERE ExpandedScheduledItemID=" + Quoted(id),
                  u"Expanded Scheduled Item not found.");
}

void ExpandedScheduledItem::CreateTable(Database& database) {
    // Both foreign keys cascade, so deleting the job instance or the rule also deletes its
    // occurrences.
    database.Execute(
        u"CREATE TABLE IF NOT EXISTS ExpandedScheduledItems(ExpandedScheduledItemID TEXT NOT NULL PRIMARY "
        u"KEY,"
        u"JobInstanceID TEXT CONSTRAINT [FK_JobInstances_ExpandedScheduledItems_JobInstanceID] REFERENCES "
        u"[JobInstances]([JobInstanceID]) ON DELETE CASCADE,ExpandedKey TEXT NOT NULL,ScheduledItemID TEXT "
        u"NOT "
        u"NULL CONSTRAINT [FK_ScheduledItems_ExpandedScheduledItems_ScheduledItemID] REFERENCES "
        u"[ScheduledItems]([ScheduledItemID]) ON DELETE CASCADE,OccurrenceDateTime INTEGER,InvokedDateTime "
        u"INTEGER,Status INTEGER)");
    // ExpandedKey is unique, so inserting a second occurrence with the same key fails in the
    // database.
    database.Execute(u"CREATE UNIQUE INDEX IF NOT EXISTS UQ_ExpandedScheduledItems_ExpandedKey ON "
                     u"ExpandedScheduledItems(ExpandedKey)");
    database.Execute(u"CREATE INDEX IF NOT EXISTS IX_ExpandedScheduledItems_JobInstanceID ON "
                     u"ExpandedScheduledItems(JobInstanceID)");
}

void ExpandedScheduledItem::Insert(Database& database, int64_t) {
    database.Execute(InsertStatement(u"ExpandedScheduledItems",
                                     {{u"ExpandedScheduledItemID", Quoted(GetExpandedScheduledItemID())},
                                      {u"JobInstanceID", QuotedOrNull(GetJobInstanceID())},
                                      {u"ExpandedKey", Quoted(GetExpandedKey())},
                                      {u"ScheduledItemID", Quoted(GetScheduledItemID())},
                                      {u"OccurrenceDateTime", Number(GetFieldInt64(u"OccurrenceDateTime"))},
                                      {u"InvokedDateTime", Number(GetFieldInt64(u"InvokedDateTime"))},
                                      {u"Status", Number(GetFieldInt(u"Status"))}}));
}

void ExpandedScheduledItem::Update(Database& database, int64_t) {
    // The primary key is left out of the SET list, because it selects the row; an occurrence's id
    // cannot change through Update.
    database.Execute(UpdateStatement(u"ExpandedScheduledItems",
                                     {u"JobInstanceID=" + QuotedOrNull(GetJobInstanceID()),
                                      u"ExpandedKey=" + Quoted(GetExpandedKey()),
                                      u"ScheduledItemID= " + Quoted(GetScheduledItemID()),
                                      u"OccurrenceDateTime=" + Number(GetFieldInt64(u"OccurrenceDateTime")),
                                      u"InvokedDateTime=" + Number(GetFieldInt64(u"InvokedDateTime")),
                                      u"Status=" + Number(GetFieldInt(u"Status"))},
                                     GetPrimaryKeyName(), GetExpandedScheduledItemID()));
}

void ExpandedScheduledItem::Delete(Database& database) {
    database.Execute(DeleteByKeyStatement());
}

void ExpandedScheduledItem::LoadFromRecord(const DataManager::ResultRow& row) {
    using namespace DataManager::Record;
    for (const char16_t* column :
         {u"ExpandedScheduledItemID", u"JobInstanceID", u"ExpandedKey", u"ScheduledItemID"}) {
        SetField(column, Text(row, column));
    }
    // The numeric columns are read through typed helpers that give field text, which the typed
    // getters read back.
    SetField(u"OccurrenceDateTime", Int64Text(row, u"OccurrenceDateTime"));
    SetField(u"InvokedDateTime", Int64Text(row, u"InvokedDateTime"));
    SetField(u"Status", Int32Text(row, u"Status"));
}

void ExpandedScheduledItem::UpgradeSchema(double version, Database& database) {
    UpgradeCountedTable(*this, version, database);
}

void ExpandedScheduledItem::DeletePendingOccurrences(const std::u16string& scheduledItemId,
                                                     Database& database) {
    using namespace DataManager::Search;
    Criterion rule(u"ScheduledItemID", kEqual, Quoted(scheduledItemId));
    Criterion pending(u"Status", kEqual, Number(RunStatus::kScheduled));
    // The criteria are joined with kAnd: only rows of this rule whose status is still scheduled
    // match, so occurrences already invoked or finished stay.
    rule.Chain(pending, kAnd);
    Search::QueryExpandedScheduledItems query(&rule);
    // Each match is removed through its own object, one statement per occurrence; when nothing
    // matches, nothing is removed.
    for (const auto& occurrence : RunQuery(database, query)) {
        occurrence->Remove(database);
    }
}

void ExpandedScheduledItem::CancelIfNotStarted(const std::u16string& id, Database& database) {
    // The status test sits in the WHERE clause, so the check and the change happen in one
    // statement. An occurrence that has moved on changes zero rows, and no error is raised.
    database.Execute(u"UPDATE ExpandedScheduledItems SET Status=" + Number(RunStatus::kCancelled) +
                     u" WHERE ExpandedScheduledItemID=" + Quoted(id) + u" AND Status IN (" +
                     RunStatus::SqlList<char16_t>(RunStatus::kWaiting) + u")");
    // This is called on a freshly constructed object, and whether or not the UPDATE changed a row.
    ExpandedScheduledItem().RegisterChange(database);
}

} // namespace Scheduler::Db
