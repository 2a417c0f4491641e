#pragma once

#include <optional>
#include <string>
#include <string_view>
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

// Takes the rows of a request's statements as they are stepped, so that they need not be held
// anywhere else first. Values are SQLite's text forms as UTF-8, valid only during the call.
class RowSink {
public:
    virtual ~RowSink() = default;
    // A statement that returns rows begins, with these column names.
    virtual void BeginRows(const std::vector<std::string_view>& columns) = 0;
    // One row: a value per column, nullopt for SQL NULL.
    virtual void AddRow(const std::vector<std::optional<std::string_view>>& values) = 0;
};

} // namespace SchedulerService
