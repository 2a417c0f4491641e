#include "service/core/RequestExecutor.h"

#include "data/RowRefusal.h"
#include "data/SchedulerException.h"

#include <sqlite3.h>

namespace SchedulerService {

namespace {

const char* const kBeginFraming = "BEGIN TRANSACTION";
const char* const kCommitFraming = "COMMIT TRANSACTION";

// Skips blanks, semicolons and comments.
const char* SkipBlanksAndComments(const char* text, const char* end) {
    while (text < end) {
        char c = *text;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == ';') {
            ++text;
        } else if (c == '-' && text + 1 < end && text[1] == '-') {
            while (text < end && *text != '\n') {
                ++text;
            }
        } else if (c == '/' && text + 1 < end && text[1] == '*') {
            text += 2;
            while (text + 1 < end && !(text[0] == '*' && text[1] == '/')) {
                ++text;
            }
            text = text + 1 < end ? text + 2 : end;
        } else {
            break;
        }
    }
    return text;
}

// The authorizer never hears of some statements (VACUUM, VACUUM INTO a file of the caller's
// choosing), so the statement's kind is also checked by its first keyword.
bool IsRowStatement(const char* text, const char* end) {
    text = SkipBlanksAndComments(text, end);
    std::string keyword;
    for (; text < end && ((*text >= 'A' && *text <= 'Z') || (*text >= 'a' && *text <= 'z')); ++text) {
        keyword += static_cast<char>(*text & ~0x20); // upper case
    }
    return keyword == "SELECT" || keyword == "INSERT" || keyword == "UPDATE" || keyword == "DELETE" ||
           keyword == "REPLACE" || keyword == "WITH" || keyword == "VALUES";
}

} // namespace

RequestExecutor::RequestExecutor(SqliteConnection& connection, Authorizer& authorizer, size_t maxResultBytes)
    : connection_(connection), authorizer_(authorizer), maxResultBytes_(maxResultBytes) {
    // Not deterministic, so that SQLite never calls it ahead of the branch that asks for it.
    const int rc = sqlite3_create_function_v2(
        connection_.Handle(), Scheduler::kRefuseRowFunction, 1, SQLITE_UTF8, this,
        [](sqlite3_context* context, int, sqlite3_value** values) {
            static_cast<RequestExecutor*>(sqlite3_user_data(context))->rowRefused_ = true;
            const unsigned char* message = sqlite3_value_text(values[0]);
            sqlite3_result_error(context, message ? reinterpret_cast<const char*>(message) : "", -1);
        },
        nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        throw connection_.LastError();
    }
}

namespace {

// Keeps the rows as row sets (for callers that want the whole result as a value).
class RowSetSink : public RowSink {
public:
    explicit RowSetSink(std::vector<RowSet>& rowSets) : rowSets_(rowSets) {}

    void BeginRows(const std::vector<std::string_view>& columns) override {
        RowSet& rows = rowSets_.emplace_back();
        rows.columns.assign(columns.begin(), columns.end());
    }

    void AddRow(const std::vector<RowValue>& values) override {
        auto& row = rowSets_.back().rows.emplace_back();
        row.reserve(values.size());
        char digits[kLongestIntegerText];
        for (const RowValue& value : values) {
            switch (value.kind) {
            case RowValue::Kind::Null:
                row.emplace_back();
                break;
            case RowValue::Kind::Integer:
                row.emplace_back(IntegerText(value.integer, digits));
                break;
            case RowValue::Kind::Text:
                row.emplace_back(value.text);
                break;
            }
        }
    }

private:
    std::vector<RowSet>& rowSets_;
};

} // namespace

bool IsOneTransaction(const std::vector<std::string>& statements) {
    return statements.size() >= 2 && statements.front() == kBeginFraming &&
           statements.back() == kCommitFraming;
}

ExecutionResult RequestExecutor::Execute(const std::vector<std::string>& statements) {
    ExecutionResult result;
    RowSetSink sink(result.rowSets);
    result.failure = Execute(statements, sink);
    if (result.failure) {
        result.rowSets.clear();
    }
    return result;
}

std::optional<Failure> RequestExecutor::Execute(const std::vector<std::string>& statements, RowSink& sink) {
    resultBytes_ = 0;
    rowRefused_ = false;
    if (IsOneTransaction(statements)) {
        return ExecuteFramed(statements, sink);
    }
    std::optional<Failure> failure;
    for (const std::string& sql : statements) {
        if (!RunStatement(sql, sink, failure)) {
            break;
        }
    }
    return failure;
}

std::optional<Failure> RequestExecutor::ExecuteFramed(const std::vector<std::string>& statements,
                                                      RowSink& sink) {
    std::optional<Failure> failure;
    // IMMEDIATE takes the write lock at once, so a batch never fails half-way for want of it.
    if (!RunFraming("BEGIN IMMEDIATE", failure)) {
        return failure;
    }
    for (size_t i = 1; i + 1 < statements.size(); ++i) {
        if (!RunStatement(statements[i], sink, failure)) {
            RollBackIfOpen();
            return failure;
        }
    }
    if (!RunFraming("COMMIT", failure)) {
        RollBackIfOpen();
    }
    return failure;
}

bool RequestExecutor::RunFraming(const char* sql, std::optional<Failure>& failure) {
    authorizer_.AllowTransactionControl(true);
    int rc = sqlite3_exec(connection_.Handle(), sql, nullptr, nullptr, nullptr);
    authorizer_.AllowTransactionControl(false);
    if (rc != SQLITE_OK) {
        FailWithConnectionError(failure);
        return false;
    }
    return true;
}

void RequestExecutor::RollBackIfOpen() {
    authorizer_.AllowTransactionControl(true);
    connection_.RollBackIfOpen();
    authorizer_.AllowTransactionControl(false);
}

bool RequestExecutor::RunStatement(const std::string& sql, RowSink& sink, std::optional<Failure>& failure) {
    StatementHandle statement = TakeKept(sql);
    if (!statement) {
        statement = Prepare(sql, failure);
        if (failure) {
            return false;
        }
        if (!statement) {
            return true; // an empty statement or a lone comment does nothing
        }
    }
    bool collected = CollectRows(statement.get(), sink, failure);
    if (sqlite3_stmt_readonly(statement.get())) {
        Keep(sql, std::move(statement));
    }
    return collected;
}

StatementHandle RequestExecutor::TakeKept(const std::string& sql) {
    for (auto kept = kept_.rbegin(); kept != kept_.rend(); ++kept) {
        if (kept->sql == sql) {
            StatementHandle statement = std::move(kept->statement);
            kept_.erase(std::next(kept).base());
            return statement;
        }
    }
    return nullptr;
}

void RequestExecutor::Keep(const std::string& sql, StatementHandle statement) {
    // A statement compiled again by SQLite (after a schema change) passes the authorizer again.
    constexpr size_t kMostKept = 32;
    constexpr size_t kLongestKeptSql = 4096;
    sqlite3_reset(statement.get()); // ends the run, whatever it came to; the next starts afresh
    if (sql.size() > kLongestKeptSql) {
        return;
    }
    if (kept_.size() == kMostKept) {
        kept_.erase(kept_.begin());
    }
    kept_.push_back({sql, std::move(statement)});
}

StatementHandle RequestExecutor::Prepare(const std::string& sql, std::optional<Failure>& failure) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(connection_.Handle(), sql.data(), static_cast<int>(sql.size()), &raw, &tail);
    StatementHandle statement(raw);
    std::string refusal = authorizer_.TakeRefusal();
    if (rc != SQLITE_OK) {
        if (!refusal.empty()) {
            failure = Failure{SQLITE_AUTH, "Statement refused: " + refusal + "."};
        } else {
            FailWithConnectionError(failure);
        }
        return nullptr;
    }
    const char* end = sql.data() + sql.size();
    if (SkipBlanksAndComments(tail, end) != end) {
        failure =
            Failure{SQLITE_AUTH, "Statement refused: a statement element holds more than one SQL statement."};
        return nullptr;
    }
    if (statement && !IsRowStatement(sql.data(), end)) {
        failure =
            Failure{SQLITE_AUTH, "Statement refused: only SELECT, INSERT, UPDATE and DELETE are allowed."};
        return nullptr;
    }
    return statement;
}

namespace {

// Holds the connection's own mutex for a block. SQLite takes it again in every call on the
// connection, once per value read; taken again by its holder (it is recursive) it costs next to
// nothing, where taking it afresh each time was a fifth of a large result's time.
class HeldConnectionMutex {
public:
    explicit HeldConnectionMutex(sqlite3* db) : mutex_(sqlite3_db_mutex(db)) { sqlite3_mutex_enter(mutex_); }
    ~HeldConnectionMutex() { sqlite3_mutex_leave(mutex_); }
    HeldConnectionMutex(const HeldConnectionMutex&) = delete;
    HeldConnectionMutex& operator=(const HeldConnectionMutex&) = delete;

private:
    sqlite3_mutex* mutex_; // null when SQLite runs without mutexes: enter and leave do nothing
};

// Reads a column of the current row into `value` and answers the bytes it holds. An integer is
// taken as it is stored: its text, which SQLite would make in storage of its own for each value, is
// written by the sink. The value is read through sqlite3_value, whose functions, unlike the column
// ones, do not take the connection's mutex again: the caller holds it (HeldConnectionMutex).
size_t ReadValue(sqlite3_stmt* statement, int column, RowValue& value) {
    sqlite3_value* cell = sqlite3_column_value(statement, column);
    switch (sqlite3_value_type(cell)) {
    case SQLITE_NULL:
        value.kind = RowValue::Kind::Null;
        return 0;
    case SQLITE_INTEGER:
        value.kind = RowValue::Kind::Integer;
        value.integer = sqlite3_value_int64(cell);
        return sizeof value.integer;
    default: {
        // Real numbers and blobs as SQLite's text of them, as ever.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(cell));
        value.kind = RowValue::Kind::Text;
        value.text = std::string_view(text ? text : "", static_cast<size_t>(sqlite3_value_bytes(cell)));
        return value.text.size();
    }
    }
}

} // namespace

bool RequestExecutor::CollectRows(sqlite3_stmt* statement, RowSink& sink, std::optional<Failure>& failure) {
    HeldConnectionMutex held(connection_.Handle());
    // The columns are read after the first step: a kept statement whose tables changed since is
    // compiled again there, and may then have other columns than it had before.
    int rc = sqlite3_step(statement);
    const int columnCount = sqlite3_column_count(statement);
    if (columnCount > 0 && (rc == SQLITE_ROW || rc == SQLITE_DONE)) {
        std::vector<std::string_view> columns;
        for (int i = 0; i < columnCount; ++i) {
            columns.emplace_back(sqlite3_column_name(statement, i));
        }
        sink.BeginRows(columns);
    }
    std::vector<RowValue> values(static_cast<size_t>(columnCount));
    for (; rc == SQLITE_ROW; rc = sqlite3_step(statement)) {
        for (int i = 0; i < columnCount; ++i) {
            resultBytes_ += ReadValue(statement, i, values[static_cast<size_t>(i)]);
        }
        if (resultBytes_ > maxResultBytes_) {
            failure = Failure{SQLITE_TOOBIG, "The result is too large to be sent."};
            return false;
        }
        sink.AddRow(values);
    }
    if (rc != SQLITE_DONE) {
        FailWithConnectionError(failure);
        return false;
    }
    return true;
}

void RequestExecutor::FailWithConnectionError(std::optional<Failure>& failure) {
    SqliteError error = connection_.LastError();
    failure = Failure{rowRefused_ ? Scheduler::Exception::kInvalidRow : error.code, error.what()};
    rowRefused_ = false;
}

} // namespace SchedulerService
