#pragma once

#include "data/Transaction.h"

#include <string>
#include <vector>

namespace DataManager {

class Database;

// The transaction of a SharedMemSqliteConnection. Begin queues "BEGIN TRANSACTION"; while started,
// the connection appends every INSERT, UPDATE and DELETE to the queue; Commit sends the queue with
// "COMMIT TRANSACTION" in one request, which the service runs as one transaction. Rollback only
// forgets the queue: nothing of it has left the process.
class SharedMemSqliteTransaction : public Transaction {
public:
    // Works through the database's Execute alone: the connection queues what it sends while this
    // transaction is its current one.
    explicit SharedMemSqliteTransaction(Database* connection);
    ~SharedMemSqliteTransaction() override;

    std::u16string GetTypeName() const override { return u"DataManager.SharedMemSqliteTransaction"; }
    void Begin() override;
    // Throws Scheduler::Exception (-1, "Transaction not started.") before Begin; a failure of the
    // service leaves the transaction started with its queue intact. After the batch is committed,
    // raises the counter of every changed table, in the set's order, and pulses its change event.
    void Commit() override;
    void Rollback() override;

    void QueueStatement(const std::u16string& statement) { queue_.push_back(statement); }
    const std::vector<std::u16string>& GetQueue() const { return queue_; }

private:
    void Drop();

    std::vector<std::u16string> queue_;
};

} // namespace DataManager
