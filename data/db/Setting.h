#pragma once

#include "data/BusinessObject.h"
#include "data/ObjectQuery.h"

#include <string>

namespace Scheduler::Db {

// A named value of the scheduler (a row of Settings), found by its name.
class Setting : public DataManager::BusinessObject {
public:
    Setting();

    void InitFields() override;
    void Load(const std::u16string& id, DataManager::Database& database) override;
    void CreateTable(DataManager::Database& database) override;
    std::u16string GetPrimaryKeyName() const override { return u"SettingID"; }
    // Both refuse an empty name: Scheduler::Exception (201) "SettingName is required for the Setting.".
    void Insert(DataManager::Database& database, int64_t now) override;
    void Update(DataManager::Database& database, int64_t now) override;
    void Delete(DataManager::Database& database) override;
    std::u16string GetTableName() const override { return u"Settings"; }
    void LoadFromRecord(const DataManager::ResultRow& row) override;
    void UpgradeSchema(double version, DataManager::Database& database) override;
    std::u16string GetPrimaryKeyValue() const override { return GetSettingID(); }

    std::u16string GetSettingID() const { return GetField(u"SettingID"); }
    std::u16string GetSettingName() const { return GetField(u"SettingName"); }
    std::u16string GetSettingValue() const { return GetField(u"SettingValue"); }

    // The stored setting of that name, or a new one that carries the name (whose Exists is false
    // and which a Save inserts).
    static Setting GetSettingByName(const std::u16string& name, DataManager::Database& database);

private:
    void Validate() const;
};

namespace Search {

// The settings that meet the criteria (the caller's). Selects "*" without ORDER BY items.
class QuerySettings : public DataManager::Search::ObjectQuery<Setting> {
public:
    explicit QuerySettings(const DataManager::Search::Criterion* root) : ObjectQuery(root) {}
};

} // namespace Search

} // namespace Scheduler::Db
