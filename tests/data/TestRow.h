#pragma once

#include "data/BusinessObject.h"
#include "data/RecordColumns.h"
#include "data/SqlText.h"

// A row type of the tests over the Settings table, written with the shared statement shapes of
// the row objects and nothing of its own, so that tests of the shared machinery see it alone.
class TestRow : public DataManager::BusinessObject {
public:
    TestRow() : BusinessObject(Origin::New) { InitFields(); }
    TestRow(const std::u16string& id, DataManager::Database& database) : BusinessObject(Origin::Stored) {
        InitFields();
        Load(id, database);
    }

    void InitFields() override {
        SetField(u"SettingID", u"");
        SetField(u"SettingName", u"");
        SetField(u"SettingValue", u"");
    }
    void Load(const std::u16string& id, DataManager::Database& database) override {
        LoadSingleRow(database, SelectByKeyStatement(id), u"Test row not found.");
    }
    void CreateTable(DataManager::Database&) override { ++createTableCalls; }
    std::u16string GetPrimaryKeyName() const override { return u"SettingID"; }
    void Insert(DataManager::Database& database, int64_t) override {
        using namespace DataManager::Sql;
        database.Execute(
            InsertStatement(u"Settings", {{u"SettingID", Quoted(GetField(u"SettingID"))},
                                          {u"SettingName", Quoted(GetField(u"SettingName"))},
                                          {u"SettingValue", Quoted(GetField(u"SettingValue"))}}));
    }
    void Update(DataManager::Database& database, int64_t) override {
        using namespace DataManager::Sql;
        database.Execute(UpdateStatement(u"Settings",
                                         {u"SettingName=" + Quoted(GetField(u"SettingName")),
                                          u"SettingValue=" + Quoted(GetField(u"SettingValue"))},
                                         u"SettingID", GetField(u"SettingID")));
    }
    void Delete(DataManager::Database& database) override { database.Execute(DeleteByKeyStatement()); }
    std::u16string GetTableName() const override { return u"Settings"; }
    void LoadFromRecord(const DataManager::ResultRow& row) override {
        for (const char16_t* column : {u"SettingID", u"SettingName", u"SettingValue"}) {
            SetField(column, DataManager::Record::Text(row, column));
        }
    }
    std::u16string GetPrimaryKeyValue() const override { return GetField(u"SettingID"); }

    int createTableCalls = 0;
};
