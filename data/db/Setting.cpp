/*
 * Maps one row of the Settings table onto a BusinessObject whose three text fields hold the row's
 * columns. Load and LoadFromRecord fill the fields from the database, and Insert and Update write
 * them back after Validate. GetSettingByName finds a row by its name through a QuerySettings
 * search, falling back to an unsaved object that carries only the name.
 */
#include "data/db/Setting.h"

#include "data/RecordColumns.h"
#include "data/SchedulerException.h"
#include "data/SqlText.h"
#include "data/db/DataObjectVersion.h"

namespace Scheduler::Db {

using DataManager::Database;
using namespace DataManager::Sql;

Setting::Setting() : BusinessObject(Origin::New) {
    InitFields();
}

void Setting::InitFields() {
    ClearFields();
    // All three start empty, so a new setting has an empty key and value until the caller sets
    // them.
    for (const char16_t* column : {u"SettingID", u"SettingName", u"SettingValue"}) {
        SetField(column, u"");
    }
}

void Setting::Load(const std::u16string& id, Database& database) {
    LoadSingleRow(database, SelectByKeyStatement(id), u"Setting not found.");
}

void Setting::CreateTable(Database& database) {
    database.Execute(
        u"CREATE TABLE IF NOT EXISTS Settings(SettingID TEXT NOT NULL PRIMARY KEY,SettingName TEXT NOT "
        u"NULL,SettingValue TEXT);");
    // The unique index lets no two rows share a name, so GetSettingByName finds at most one, and
    // inserting a second row with a taken name fails in the database.
    database.Execute(u"CREATE UNIQUE INDEX IF NOT EXISTS UQ_Settings_SettingName ON Settings(SettingName)");
}

void Setting::Validate() const {
    if (GetSettingName().empty()) {
        throw Exception(Exception::kInvalidRow, u"SettingName is required for the Setting.");
    }
}

void Setting::Insert(Database& database, int64_t) {
    Validate();
    // The key is written as the field holds it; nothing here generates one.
    database.Execute(InsertStatement(u"Settings", {{u"SettingID", Quoted(GetSettingID())},
                                                   {u"SettingName", Quoted(GetSettingName())},
                                                   {u"SettingValue", Quoted(GetSettingValue())}}));
}

void Setting::Update(Database& database, int64_t) {
    Validate();
    database.Execute(UpdateStatement(
        u"Settings",
        {u"SettingName=" + Quoted(GetSettingName()), u"SettingValue=" + Quoted(GetSettingValue())},
        GetPrimaryKeyName(), GetSettingID()));
}

void Setting::Delete(Database& database) {
    database.Execute(DeleteByKeyStatement());
}

void Setting::LoadFromRecord(const DataManager::ResultRow& row) {
    for (const char16_t* column : {u"SettingID", u"SettingName", u"SettingValue"}) {
        SetField(column, DataManager::Record::Text(row, column));
    }
}

void Setting::UpgradeSchema(double version, Database& database) {
    UpgradeCountedTable(*this, version, database);
}

Setting Setting::GetSettingByName(const std::u16string& name, Database& database) {
    // The name is quoted as an SQL text literal before it becomes the criterion's value.
    DataManager::Search::Criterion byName(u"SettingName", DataManager::Search::kEqual, Quoted(name));
    Search::QuerySettings query(&byName);
    auto settings = DataManager::Search::RunQuery(database, query);
    if (!settings.empty()) {
        return *settings.front();
    }
    Setting setting;
    setting.SetField(u"SettingName", name);
    return setting;
}

} // namespace Scheduler::Db
