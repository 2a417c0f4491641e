/*
 * Wraps one SQLite prepared statement borrowed from the connection's cache: the constructor takes
 * it by its SQL text and the destructor hands it back under that same text. Binds and steps throw
 * the connection's last error on any result code other than success, a row or done; the column
 * readers return SQLite's own conversions without checks.
 */
#include "service/schedule/SqlStatement.h"

#include <sqlite3.h>

namespace SchedulerService {

SqlStatement::SqlStatement(SqliteConnection& connection, const std::string& sql)
    : connection_(connection), sql_(sql), statement_(connection.TakePrepared(sql)) {}

SqlStatement::~SqlStatement() {
    connection_.GiveBackPrepared(sql_, std::move(statement_));
}

SqlStatement& SqlStatement::Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(statement_.get(), index, value) != SQLITE_OK) {
        throw connection_.LastError();
    }
    return *this;
}

SqlStatement& SqlStatement::Bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the bound string may be gone before the
    // statement steps.
    if (sqlite3_bind_text(statement_.get(), index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        throw connection_.LastError();
    }
    return *this;
}

bool SqlStatement::Step() {
    int rc = sqlite3_step(statement_.get());
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    throw connection_.LastError();
}

int SqlStatement::Run() {
    while (Step()) {
    }
    return sqlite3_changes(connection_.Handle());
}

void SqlStatement::Rewind() {
    sqlite3_reset(statement_.get());
}

std::int64_t SqlStatement::Int64(int column) const {
    return sqlite3_column_int64(statement_.get(), column);
}

int SqlStatement::Int(int column) const {
    return sqlite3_column_int(statement_.get(), column);
}

std::string SqlStatement::Text(int column) const {
    const unsigned char* text = sqlite3_column_text(statement_.get(), column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(statement_.get(), column)))
                : std::string();
}

bool SqlStatement::IsNull(int column) const {
    return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
}

bool SqlStatement::Flag(int column) const {
    // Both checks are needed: a text such as "1" reads as 1 through Int64, but "true" reads as 0
    // there; "false" reads as 0 and so counts as not set.
    return Text(column) == "true" || Int64(column) != 0;
}

int RunSql(SqliteConnection& connection, const char* sql) {
    return SqlStatement(connection, sql).Run();
}

} // namespace SchedulerService
