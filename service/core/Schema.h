#pragma once

#include <string>
#include <vector>

// The schema of the scheduler's two databases. The service alone creates it; clients only read and
// change rows, and they raise the counters in DataObjectVersions but never add them.
namespace SchedulerService {

enum class DatabaseKind { Main, Log };

// The CREATE statements of every table, index and view of one database, in creation order.
const std::vector<std::string>& SchemaStatements(DatabaseKind kind);

// The tables whose changes clients count: one DataObjectVersions row each.
const std::vector<std::string>& CountedTables(DatabaseKind kind);

// Every table and view that a client statement may touch.
const std::vector<std::string>& ClientObjects(DatabaseKind kind);

} // namespace SchedulerService
