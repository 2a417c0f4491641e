#pragma once

#include <charconv>
#include <cstdint>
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

// One value of a row as its statement gives it: SQL NULL, an integer (its text is the decimal
// form SQLite gives it, written by the taker, so that no text is made for it in between), or the
// text SQLite gives any other value, as UTF-8 bytes.
struct RowValue {
    enum class Kind { Null, Integer, Text };
    Kind kind = Kind::Null;
    int64_t integer = 0;
    std::string_view text;
};

// The longest decimal text of an integer: "-9223372036854775808".
constexpr size_t kLongestIntegerText = 20;

// The decimal text of an integer, as SQLite gives it, written into `buffer`.
inline std::string_view IntegerText(int64_t value, char (&buffer)[kLongestIntegerText]) {
    const auto written = std::to_chars(buffer, buffer + kLongestIntegerText, value).ptr;
    return std::string_view(buffer, static_cast<size_t>(written - buffer));
}

// Takes the rows of a request's statements as they are stepped, so that they need not be held
// anywhere else first. Texts are valid only during the call.
class RowSink {
public:
    virtual ~RowSink() = default;
    // A statement that returns rows begins, with these column names.
    virtual void BeginRows(const std::vector<std::string_view>& columns) = 0;
    // One row: a value per column.
    virtual void AddRow(const std::vector<RowValue>& values) = 0;
};

} // namespace SchedulerService
