#pragma once

#include "data/Database.h"
#include "data/SimpleObject.h"

#include <cstdint>
#include <string>

namespace DataManager {

// A row of a table. Each row type gives its table, key, statements and checks; this class holds
// what they share: the new-object flag, the serial number, and saving and removing inside a
// transaction. A row object holds no database: every operation takes the connection.
class BusinessObject : public SimpleObject {
public:
    // Loads the row by id; Scheduler::Exception (201) with the row type's message when the result
    // is not exactly one row, the object keeping its values.
    virtual void Load(const std::u16string& id, Database& database) = 0;
    // The row type's CREATE statements. The scheduler service owns the schema; nothing in the
    // client calls this but UpgradeSchema.
    virtual void CreateTable(Database& database) = 0;
    virtual std::u16string GetPrimaryKeyName() const = 0;
    // The row type's checks (Scheduler::Exception 201), then its INSERT or UPDATE statement.
    virtual void Insert(Database& database, int64_t now) = 0;
    virtual void Update(Database& database, int64_t now) = 0;
    virtual void Delete(Database& database) = 0;
    // Adds the tables a change of this row type touches to the database's current transaction,
    // when there is one: the row type's own table and those its change counts for
    // (TableChanges.h), so that a group's change announces every table its delete can reach.
    virtual void RegisterChange(Database& database);
    virtual std::u16string GetTableName() const = 0;
    // Copies a result row's columns, normalising flags and numbers.
    virtual void LoadFromRecord(const ResultRow& row) = 0;
    // Whether the row of this object's key is stored; false without a statement for an empty key.
    virtual bool Exists(Database& database);
    virtual void AfterLoad(Database& database);
    // Version 1.0 creates the table; any other version does nothing.
    virtual void UpgradeSchema(double version, Database& database);
    virtual std::u16string GetPrimaryKeyValue() const = 0;

    // Inserts the object (under a new id) when its key is empty or its row is gone, else updates
    // it. Without a started transaction on the database it runs in one of its own, committed here;
    // inside a caller's started transaction it only queues its statement and registers its tables.
    // On success the object is no longer new.
    void Save(Database& database);
    // Deletes the object's row, in a transaction as Save does. The object keeps its columns.
    void Remove(Database& database);

    // A new id: 36 upper-case hexadecimal characters and hyphens, 8-4-4-4-12.
    static std::u16string NewId();

    bool IsNewObject() const { return newObject_; }
    // Unique among the row objects of this run; the front end keys its maps and tree items by it.
    int32_t GetSerial() const { return serial_; }

protected:
    enum class Origin { New, Stored };
    // Takes the next serial number. A new object carries the new-object flag; one built to be
    // loaded by id does not.
    explicit BusinessObject(Origin origin);
    // A copy keeps the columns, the flag and the serial number.
    BusinessObject(const BusinessObject&) = default;
    BusinessObject& operator=(const BusinessObject&) = default;

    // Runs a SELECT that must answer exactly one row, which then goes to LoadFromRecord; otherwise
    // Scheduler::Exception (201) with the message.
    void LoadSingleRow(Database& database, const std::u16string& statement,
                       const std::u16string& notFoundMessage);
    // "SELECT * FROM " table " WHERE " key "= " and the quoted id.
    std::u16string SelectByKeyStatement(const std::u16string& id) const;
    // "DELETE FROM " table " WHERE " key " = " and the quoted key value.
    std::u16string DeleteByKeyStatement() const;

    // Adds a table name to the database's current transaction, when there is one.
    static void RegisterTable(Database& database, const std::u16string& table);

private:
    bool newObject_;
    int32_t serial_;
};

} // namespace DataManager
