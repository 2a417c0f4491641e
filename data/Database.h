#pragma once

#include "data/ResultRow.h"

#include <string>

namespace DataManager {

class Transaction;

// A database as the data layer sees it: statements in, rows out.
class Database {
public:
    // The type's name, compared as text by the object queries.
    virtual std::u16string GetTypeName() const = 0;
    // A new transaction bound to this database and not yet begun; the caller owns it.
    virtual Transaction* BeginTransaction() = 0;
    virtual ~Database() = default;
    // Runs, or queues inside a started transaction, one SQL statement.
    virtual ResultSet Execute(const std::u16string& statement) = 0;
};

} // namespace DataManager
