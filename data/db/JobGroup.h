#pragma once

#include "data/BusinessObject.h"
#include "data/ObjectQuery.h"

#include <string>
#include <vector>

namespace Scheduler::Db {

// A named group in the tree that holds the jobs (a row of JobGroups). A top-level group has no
// parent: empty text here, NULL in the table.
class JobGroup : public DataManager::BusinessObject {
public:
    JobGroup();
    // Loads the group; Scheduler::Exception (201) "JobGroup not found.".
    JobGroup(const std::u16string& id, DataManager::Database& database);

    void InitFields() override;
    void Load(const std::u16string& id, DataManager::Database& database) override;
    void CreateTable(DataManager::Database& database) override;
    std::u16string GetPrimaryKeyName() const override { return u"JobGroupID"; }
    // Both refuse an empty name: Scheduler::Exception (201) "JobGroupName is required for the JobGroup.".
    void Insert(DataManager::Database& database, int64_t now) override;
    // Also refuses a parent that is the group itself or one of its descendants (201, kLoopMessage);
    // a move that another writer's move turned into a loop by the time it is stored fails its
    // transaction's commit with the same code and message, and changes nothing.
    void Update(DataManager::Database& database, int64_t now) override;
    void Delete(DataManager::Database& database) override;
    std::u16string GetTableName() const override { return u"JobGroups"; }
    void LoadFromRecord(const DataManager::ResultRow& row) override;
    void UpgradeSchema(double version, DataManager::Database& database) override;
    std::u16string GetPrimaryKeyValue() const override { return GetJobGroupID(); }

    std::u16string GetJobGroupID() const { return GetField(u"JobGroupID"); }
    std::u16string GetJobGroupName() const { return GetField(u"JobGroupName"); }
    std::u16string GetJobGroupDescription() const { return GetField(u"JobGroupDescription"); }
    std::u16string GetParentJobGroupID() const { return GetField(u"ParentJobGroupID"); }

    // Deletes the listed groups with one statement and registers the change; nothing for an empty
    // list.
    static void DeleteMany(const std::vector<std::u16string>& ids, DataManager::Database& database);
    // "/" and the name of each group from the top of the tree down to this one ("/Reports/Daily"),
    // one load per level. A chain of parents that loops back ends at the first group met twice.
    static std::u16string GetFullPath(const std::u16string& id, DataManager::Database& database);
    // Whether placing the group below `parentId` would make it its own ancestor, as the stored
    // groups are now.
    static bool WouldLoop(const std::u16string& id, const std::u16string& parentId,
                          DataManager::Database& database);

    static constexpr const char16_t* kLoopMessage =
        u"A Job Group cannot be placed inside itself or one of its own Groups.";

private:
    void Validate() const;
    void RefuseLoop(DataManager::Database& database) const;
};

namespace Search {

// Every job group. Selects "*" without ORDER BY items.
class QueryJobGroups : public DataManager::Search::ObjectQuery<JobGroup> {
public:
    QueryJobGroups() = default;
};

} // namespace Search

} // namespace Scheduler::Db
