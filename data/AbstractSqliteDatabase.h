#pragma once

#include "data/Database.h"

namespace DataManager {

// A database behind the scheduler service's SQLite. It knows the transaction in progress on it,
// which it does not own: a transaction stores itself here when it is made and clears the pointer
// when it is destroyed.
class AbstractSqliteDatabase : public Database {
public:
    Transaction* GetCurrentTransaction() const { return currentTransaction_; }
    void SetCurrentTransaction(Transaction* transaction) { currentTransaction_ = transaction; }

private:
    Transaction* currentTransaction_ = nullptr;
};

} // namespace DataManager
