#pragma once

namespace DataManager {

class Database;

// Queries and views run only on the SQLite databases of the scheduler: the type name must be
// "DataManager.SqliteDatabase" or "DataManager.SharedMemSqliteConnection", else
// Scheduler::Exception (200) "Unknown database type.".
void RequireKnownDatabaseType(const Database& database);

} // namespace DataManager
