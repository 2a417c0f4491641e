#pragma once

#include <set>
#include <string>

namespace DataManager {

class Database;

// A batch kept on the client side: between Begin and Commit the connection queues the modifying
// statements, and the commit carries them to the service in one request. It also collects the
// names of the tables its work changes.
class Transaction {
public:
    // Makes this the database's current transaction (replacing whatever was current).
    explicit Transaction(Database* database);
    // Leaves the database without a current transaction.
    virtual ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    virtual std::u16string GetTypeName() const = 0;
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;

    bool IsStarted() const { return started_; }
    Database* GetDatabase() const { return database_; }

    // Adds a table name to the set of changed tables; a name already there is ignored.
    void AddChangedTable(const std::u16string& table) { changedTables_.insert(table); }
    const std::set<std::u16string>& GetChangedTables() const { return changedTables_; }

protected:
    void SetStarted(bool started) { started_ = started; }

private:
    bool started_ = false;
    Database* database_;
    std::set<std::u16string> changedTables_; // ordered by UTF-16 code units
};

} // namespace DataManager
