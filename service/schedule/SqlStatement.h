#pragma once

#include "service/core/SqliteConnection.h"

#include <cstdint>
#include <string>

namespace SchedulerService {

// One prepared statement of the scheduler's own SQL, with its values bound as parameters (never
// written into the text). Failures throw SqliteError.
class SqlStatement {
public:
    // Takes a statement of the connection's (see SqliteConnection::TakePrepared); it goes back to
    // the connection with this object.
    SqlStatement(SqliteConnection& connection, const std::string& sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // Parameters count from 1.
    SqlStatement& Bind(int index, std::int64_t value);
    SqlStatement& Bind(int index, const std::string& text);

    // Moves to the next row: true when there is one, false at the end.
    bool Step();
    // Runs a statement without rows to its end; answers the number of rows it changed.
    int Run();
    // Starts the statement over, keeping its bound values.
    void Rewind();

    // Columns of the current row count from 0. A NULL reads as 0 or "".
    std::int64_t Int64(int column) const;
    int Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;
    // A flag as the data layer reads one: "true", or text that starts with a number other than 0.
    bool Flag(int column) const;

private:
    SqliteConnection& connection_;
    std::string sql_;
    StatementHandle statement_;
};

// Runs one statement without parameters and rows; answers the number of rows it changed.
int RunSql(SqliteConnection& connection, const char* sql);

} // namespace SchedulerService
