#include "service/core/RequestExecutor.h"

#include <sqlite3.h>

namespace SchedulerService {

namespace {

const char* const kBeginFraming = "BEGIN TRANSACTION";
const char* const kCommitFraming = "COMMIT TRANSACTION";

bool IsFramed(const std::vector<std::string>& statements) {
    return statements.size() >= 2 && statements.front() == kBeginFraming &&
           statements.back() == kCommitFraming;
}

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
    : connection_(connection), authorizer_(authorizer), maxResultBytes_(maxResultBytes) {}

ExecutionResult RequestExecutor::Execute(const std::vector<std::string>& statements) {
    resultBytes_ = 0;
    if (IsFramed(statements)) {
        return ExecuteFramed(statements);
    }
    ExecutionResult result;
    for (const std::string& sql : statements) {
        if (!RunStatement(sql, result)) {
            break;
        }
    }
    return result;
}

ExecutionResult RequestExecutor::ExecuteFramed(const std::vector<std::string>& statements) {
    ExecutionResult result;
    // IMMEDIATE takes the write lock at once, so a batch never fails half-way for want of it.
    if (!RunFraming("BEGIN IMMEDIATE", result)) {
        return result;
    }
    for (size_t i = 1; i + 1 < statements.size(); ++i) {
        if (!RunStatement(statements[i], result)) {
            RollBackIfOpen();
            return result;
        }
    }
    if (!RunFraming("COMMIT", result)) {
        RollBackIfOpen();
    }
    return result;
}

bool RequestExecutor::RunFraming(const char* sql, ExecutionResult& result) {
    authorizer_.AllowTransactionControl(true);
    int rc = sqlite3_exec(connection_.Handle(), sql, nullptr, nullptr, nullptr);
    authorizer_.AllowTransactionControl(false);
    if (rc != SQLITE_OK) {
        FailWithConnectionError(result);
        return false;
    }
    return true;
}

void RequestExecutor::RollBackIfOpen() {
    authorizer_.AllowTransactionControl(true);
    connection_.RollBackIfOpen();
    authorizer_.AllowTransactionControl(false);
}

bool RequestExecutor::RunStatement(const std::string& sql, ExecutionResult& result) {
    StatementHandle statement = Prepare(sql, result);
    if (result.failure) {
        return false;
    }
    if (!statement) {
        return true; // an empty statement or a lone comment does nothing
    }
    return CollectRows(statement.get(), result);
}

StatementHandle RequestExecutor::Prepare(const std::string& sql, ExecutionResult& result) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(connection_.Handle(), sql.data(), static_cast<int>(sql.size()), &raw, &tail);
    StatementHandle statement(raw);
    std::string refusal = authorizer_.TakeRefusal();
    if (rc != SQLITE_OK) {
        if (!refusal.empty()) {
            Fail(result, SQLITE_AUTH, "Statement refused: " + refusal + ".");
        } else {
            FailWithConnectionError(result);
        }
        return nullptr;
    }
    const char* end = sql.data() + sql.size();
    if (SkipBlanksAndComments(tail, end) != end) {
        Fail(result, SQLITE_AUTH,
             "Statement refused: a statement element holds more than one SQL statement.");
        return nullptr;
    }
    if (statement && !IsRowStatement(sql.data(), end)) {
        Fail(result, SQLITE_AUTH, "Statement refused: only SELECT, INSERT, UPDATE and DELETE are allowed.");
        return nullptr;
    }
    return statement;
}

bool RequestExecutor::CollectRows(sqlite3_stmt* statement, ExecutionResult& result) {
    int columnCount = sqlite3_column_count(statement);
    RowSet rows;
    for (int i = 0; i < columnCount; ++i) {
        rows.columns.emplace_back(sqlite3_column_name(statement, i));
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        std::vector<std::optional<std::string>>& row = rows.rows.emplace_back();
        row.reserve(columnCount);
        for (int i = 0; i < columnCount; ++i) {
            if (sqlite3_column_type(statement, i) == SQLITE_NULL) {
                row.emplace_back();
                continue;
            }
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            size_t size = static_cast<size_t>(sqlite3_column_bytes(statement, i));
            row.emplace_back(std::string(text ? text : "", size));
            resultBytes_ += size;
        }
        if (resultBytes_ > maxResultBytes_) {
            Fail(result, SQLITE_TOOBIG, "The result is too large to be sent.");
            return false;
        }
    }
    if (rc != SQLITE_DONE) {
        FailWithConnectionError(result);
        return false;
    }
    if (columnCount > 0) {
        result.rowSets.push_back(std::move(rows));
    }
    return true;
}

void RequestExecutor::Fail(ExecutionResult& result, int code, std::string message) {
    result.rowSets.clear();
    result.failure = Failure{code, std::move(message)};
}

void RequestExecutor::FailWithConnectionError(ExecutionResult& result) {
    SqliteError error = connection_.LastError();
    Fail(result, error.code, error.what());
}

} // namespace SchedulerService
