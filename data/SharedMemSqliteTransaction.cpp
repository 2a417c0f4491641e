#include "data/SharedMemSqliteTransaction.h"

#include "data/Database.h"
#include "data/SchedulerException.h"
#include "data/db/DataObjectVersion.h"

namespace DataManager {

SharedMemSqliteTransaction::SharedMemSqliteTransaction(Database* connection) : Transaction(connection) {}

SharedMemSqliteTransaction::~SharedMemSqliteTransaction() {
    Drop();
}

void SharedMemSqliteTransaction::Begin() {
    if (IsStarted()) {
        return;
    }
    // This transaction is current and not started, so the connection queues the statement.
    GetDatabase()->Execute(u"BEGIN TRANSACTION");
    SetStarted(true);
}

void SharedMemSqliteTransaction::Commit() {
    if (!IsStarted()) {
        throw Scheduler::Exception(u"Transaction not started.");
    }
    GetDatabase()->Execute(u"COMMIT TRANSACTION");
    Drop();
    // No longer started, so each counter's UPDATE goes out at once; the batch is committed even
    // when one of them fails. The set stays: a commit after a new Begin raises them again.
    for (const std::u16string& table : GetChangedTables()) {
        Scheduler::Db::DataObjectVersion::IncrementVersion(table, *GetDatabase());
    }
}

void SharedMemSqliteTransaction::Rollback() {
    Drop();
}

void SharedMemSqliteTransaction::Drop() {
    SetStarted(false);
    queue_.clear();
}

} // namespace DataManager
