#pragma once

#include <optional>
#include <string>
#include <vector>

namespace SchedulerService {

// The rows one statement returned: a value per column, nullopt for SQL NULL. Values are SQLite's
// text forms (integers and times as decimal text), as UTF-8 bytes.
struct RowSet {
    std::vector<std::string> columns;
    std::vector<std::vector<std::optional<std::string>>> rows;
};

struct Failure {
    int code; // SQLite's (extended) result code
    std::string message;
};

// What a request came to: the rows of its statements in order, or the failure that stopped it.
struct ExecutionResult {
    std::vector<RowSet> rowSets;
    std::optional<Failure> failure;
};

} // namespace SchedulerService
