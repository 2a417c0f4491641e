#pragma once

#include "data/BusinessObject.h"
#include "data/ObjectQuery.h"

#include <string>

namespace Scheduler::Db {

// One concrete occurrence of a schedule rule (a row of ExpandedScheduledItems): when it is due,
// when it was invoked, its status (a code of data/RunStatus.h) and the run that it started.
// The scheduler service creates occurrences and moves them through their states; the client reads
// them, cancels one and deletes the pending (scheduled) ones of a rule it changed.
class ExpandedScheduledItem : public DataManager::BusinessObject {
public:
    ExpandedScheduledItem();
    // Loads the occurrence; Scheduler::Exception (201) "Expanded Scheduled Item not found.".
    ExpandedScheduledItem(const std::u16string& id, DataManager::Database& database);

    void InitFields() override;
    void Load(const std::u16string& id, DataManager::Database& database) override;
    void CreateTable(DataManager::Database& database) override;
    std::u16string GetPrimaryKeyName() const override { return u"ExpandedScheduledItemID"; }
    void Insert(DataManager::Database& database, int64_t now) override;
    void Update(DataManager::Database& database, int64_t now) override;
    void Delete(DataManager::Database& database) override;
    std::u16string GetTableName() const override { return u"ExpandedScheduledItems"; }
    void LoadFromRecord(const DataManager::ResultRow& row) override;
    void UpgradeSchema(double version, DataManager::Database& database) override;
    std::u16string GetPrimaryKeyValue() const override { return GetExpandedScheduledItemID(); }

    std::u16string GetExpandedScheduledItemID() const { return GetField(u"ExpandedScheduledItemID"); }
    std::u16string GetJobInstanceID() const { return GetField(u"JobInstanceID"); }
    std::u16string GetExpandedKey() const { return GetField(u"ExpandedKey"); }
    std::u16string GetScheduledItemID() const { return GetField(u"ScheduledItemID"); }

    // Removes every occurrence of the rule that is still scheduled: one query sent at once, then
    // one removal each, which joins the caller's started transaction (or runs in its own).
    static void DeletePendingOccurrences(const std::u16string& scheduledItemId,
                                         DataManager::Database& database);

    // Cancels the occurrence only while it has not started (pending or queued), decided by the
    // database when the statement runs: an occurrence that has started meanwhile keeps its status.
    // Queued in the caller's started transaction, whose commit announces the change; the caller
    // reads the occurrence again to learn whether it was cancelled.
    static void CancelIfNotStarted(const std::u16string& id, DataManager::Database& database);
};

namespace Search {

// The occurrences that meet the criteria (the caller's). Selects "*" without ORDER BY items.
class QueryExpandedScheduledItems : public DataManager::Search::ObjectQuery<ExpandedScheduledItem> {
public:
    explicit QueryExpandedScheduledItems(const DataManager::Search::Criterion* root) : ObjectQuery(root) {}
};

} // namespace Search

} // namespace Scheduler::Db
