#pragma once

#include "data/Database.h"
#include "data/Transaction.h"

#include <memory>

// Runs the work in a transaction of its own on the database, which goes to the service in one
// request at the commit: every change of the work is stored, or none. A failure before the commit
// drops the queued statements unsent.
template <typename Work>
void RunInOneTransaction(DataManager::Database& database, Work work) {
    std::unique_ptr<DataManager::Transaction> transaction(database.BeginTransaction());
    transaction->Begin();
    work();
    transaction->Commit();
}
