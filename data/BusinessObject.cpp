/*
 * Gives every row object a serial number and runs Save and Remove inside a transaction. Each
 * operation asks the database, when it is an AbstractSqliteDatabase, for the transaction in
 * progress: if that one has started, the row's statements join it; otherwise the operation begins
 * its own, commits it after the work and rolls it back when the work throws. RegisterChange
 * records, in the current transaction, each table TableChanges lists for the row's table. The
 * statement helpers build SQL text from the table name, the key name and the quoted key value.
 */
#include "data/BusinessObject.h"

#include "data/AbstractSqliteDatabase.h"
#include "data/SchedulerException.h"
#include "data/SqlText.h"
#include "data/TableChanges.h"
#include "data/Transaction.h"
#include "helpers/NewGuidText.h"
#include "helpers/TextConversion.h"

#include <atomic>
#include <ctime>
#include <memory>

namespace DataManager {

namespace {

// Row objects are built on the UI thread, the updater thread and the refresh threads at once.
std::atomic<int32_t> lastSerial{0};

// Any other kind of Database gives nullptr, so its operations always begin their own transaction
// and register no tables.
Transaction* CurrentTransaction(Database& database) {
    auto* sqlite = dynamic_cast<AbstractSqliteDatabase*>(&database);
    return sqlite ? sqlite->GetCurrentTransaction() : nullptr;
}

// A transaction of the operation's own, begun, unless the caller has started one on the database:
// then the operation's statements join the caller's batch and the caller commits.
std::unique_ptr<Transaction> OwnTransactionUnlessStarted(Database& database) {
    Transaction* current = CurrentTransaction(database);
    // A transaction that exists but has not begun does not count, and one of the operation's own
    // is begun.
    if (current && current->IsStarted()) {
        return nullptr;
    }
    std::unique_ptr<Transaction> own(database.BeginTransaction());
    own->Begin();
    return own;
}

// Runs the work, then commits the own transaction if there is one; on failure the own batch is
// dropped unsent and the exception goes on.
template <typename Work>
void InTransaction(Database& database, Work work) {
    // Made before the try, so if beginning fails the exception goes on without a rollback.
    std::unique_ptr<Transaction> own = OwnTransactionUnlessStarted(database);
    try {
        work();
        if (own) {
            own->Commit();
        }
    } catch (...) {
        if (own) {
            own->Rollback();
        }
        throw;
    }
}

} // namespace

BusinessObject::BusinessObject(Origin origin)
    : newObject_(origin == Origin::New), serial_(lastSerial.fetch_add(1) + 1) {}

void BusinessObject::RegisterChange(Database& database) {
    for (const std::u16string& table : Scheduler::TableChanges::RaisedBy(GetTableName())) {
        RegisterTable(database, table);
    }
}

bool BusinessObject::Exists(Database& database) {
    const std::u16string id = GetPrimaryKeyValue();
    if (id.empty()) {
        return false;
    }
    const std::u16string key = GetPrimaryKeyName();
    ResultSet rows = database.Execute(u"SELECT " + key + u" As TableId FROM " + GetTableName() + u" WHERE " +
                                      key + u" = " + Sql::Quoted(id));
    // No row, several rows, or a row not holding exactly one column all count as not stored.
    if (rows.size() != 1 || rows[0].size() != 1) {
        return false;
    }
    const std::u16string* tableId = rows[0].Find(u"TableId");
    return tableId && !tableId->empty();
}

void BusinessObject::AfterLoad(Database&) {}

void BusinessObject::UpgradeSchema(double version, Database& database) {
    if (version == 1.0) {
        CreateTable(database);
    }
}

void BusinessObject::Save(Database& database) {
    // One time for the whole operation, taken before the transaction begins.
    const int64_t now = std::time(nullptr);
    InTransaction(database, [&] {
        // An empty key skips the Exists query; a key whose row is gone is replaced by a new id
        // before the insert.
        if (GetPrimaryKeyValue().empty() || !Exists(database)) {
            SetField(GetPrimaryKeyName(), NewId());
            Insert(database, now);
        } else {
            Update(database, now);
        }
        // Registered after the write, so no tables are added when Insert or Update throws; Remove
        // registers before Delete.
        RegisterChange(database);
    });
    // Reached only when InTransaction did not throw.
    newObject_ = false;
}

void BusinessObject::Remove(Database& database) {
    InTransaction(database, [&] {
        RegisterChange(database);
        Delete(database);
    });
}

std::u16string BusinessObject::NewId() {
    return Utf8ToWide(NewGuidText());
}

void BusinessObject::LoadSingleRow(Database& database, const std::u16string& statement,
                                   const std::u16string& notFoundMessage) {
    ResultSet rows = database.Execute(statement);
    if (rows.size() != 1) {
        throw Scheduler::Exception(Scheduler::Exception::kInvalidRow, notFoundMessage);
    }
    LoadFromRecord(rows[0]);
}

std::u16string BusinessObject::SelectByKeyStatement(const std::u16string& id) const {
    return u"SELECT * FROM " + GetTableName() + u" WHERE " + GetPrimaryKeyName() + u"= " + Sql::Quoted(id);
}

std::u16string BusinessObject::DeleteByKeyStatement() const {
    return u"DELETE FROM " + GetTableName() + u" WHERE " + GetPrimaryKeyName() + u" = " +
           Sql::Quoted(GetPrimaryKeyValue());
}

void BusinessObject::RegisterTable(Database& database, const std::u16string& table) {
    // Without a current transaction the table is not recorded anywhere.
    if (Transaction* transaction = CurrentTransaction(database)) {
        transaction->AddChangedTable(table);
    }
}

} // namespace DataManager
