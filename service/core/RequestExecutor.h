#pragma once

#include "service/core/Authorizer.h"
#include "service/core/ExecutionResult.h"
#include "service/core/SqliteConnection.h"

#include <string>
#include <vector>

namespace SchedulerService {

// Runs the statements of one client request on one database.
//
// Whether the request's statements are framed as one transaction (see RequestExecutor).
bool IsOneTransaction(const std::vector<std::string>& statements);

// The statements run in order and the first failure ends the request. A request whose first
// statement is "BEGIN TRANSACTION" and whose last is "COMMIT TRANSACTION" is one transaction: the
// executor begins and commits it itself and rolls it back when any statement fails, since a client
// never sends ROLLBACK. Every other statement must be a single statement that the authorizer
// admits; transaction control outside that framing is refused.
class RequestExecutor {
public:
    // A runaway query (a recursive CTE without end, a cross join of large tables) fails once its
    // rows hold more than `maxResultBytes` instead of exhausting the service's memory.
    static constexpr size_t kDefaultMaxResultBytes = size_t(256) << 20;

    // Offers the connection's statements refuse_row (data/RowRefusal.h).
    RequestExecutor(SqliteConnection& connection, Authorizer& authorizer,
                    size_t maxResultBytes = kDefaultMaxResultBytes);

    ExecutionResult Execute(const std::vector<std::string>& statements);
    // The same, handing the rows to `sink` as they come; the failure that stopped the request, if
    // any, after which whatever the sink took is void.
    std::optional<Failure> Execute(const std::vector<std::string>& statements, RowSink& sink);

private:
    std::optional<Failure> ExecuteFramed(const std::vector<std::string>& statements, RowSink& sink);
    // Runs one client statement; a failure goes into `failure` and the answer is false.
    bool RunStatement(const std::string& sql, RowSink& sink, std::optional<Failure>& failure);
    StatementHandle Prepare(const std::string& sql, std::optional<Failure>& failure);
    bool CollectRows(sqlite3_stmt* statement, RowSink& sink, std::optional<Failure>& failure);
    bool RunFraming(const char* sql, std::optional<Failure>& failure);
    void FailWithConnectionError(std::optional<Failure>& failure);
    void RollBackIfOpen();

    // Read-only statements stay compiled for the next request that sends the same text: the
    // program's lists send the same SELECTs again and again, and compiling one costs more than
    // running it. Statements that change rows carry their values inline and rarely come twice.
    StatementHandle TakeKept(const std::string& sql);
    void Keep(const std::string& sql, StatementHandle statement);

    struct KeptStatement {
        std::string sql;
        StatementHandle statement;
    };

    SqliteConnection& connection_;
    Authorizer& authorizer_;
    size_t maxResultBytes_;
    size_t resultBytes_ = 0;
    bool rowRefused_ = false;         // the statement failing now was failed by refuse_row
    std::vector<KeptStatement> kept_; // the one used last at the end
};

} // namespace SchedulerService
