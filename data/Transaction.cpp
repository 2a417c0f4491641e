/*
 * Links a transaction to its database for its lifetime. Construction makes it the current
 * transaction of an AbstractSqliteDatabase, and destruction clears the current transaction.
 */
#include "data/Transaction.h"

#include "data/AbstractSqliteDatabase.h"

namespace DataManager {

namespace {
AbstractSqliteDatabase* AsSqliteDatabase(Database* database) {
    return dynamic_cast<AbstractSqliteDatabase*>(database);
}
} // namespace

Transaction::Transaction(Database* database) : database_(database) {
    // For any other Database type, dynamic_cast yields null, and nothing is registered.
    if (AbstractSqliteDatabase* sqlite = AsSqliteDatabase(database_)) {
        sqlite->SetCurrentTransaction(this);
    }
}

Transaction::~Transaction() {
    if (AbstractSqliteDatabase* sqlite = AsSqliteDatabase(database_)) {
        sqlite->SetCurrentTransaction(nullptr);
    }
}

} // namespace DataManager
