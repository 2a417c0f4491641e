#pragma once

#include "service/core/Authorizer.h"
#include "service/core/ExecutionResult.h"
#include "service/core/RequestExecutor.h"
#include "service/core/Schema.h"
#include "service/core/SqliteConnection.h"

#include <functional>
#include <string>
#include <vector>

namespace SchedulerService {

// One of the service's two databases, ready for client requests: the file exists owner-only, every
// table, index and view of its kind exists with its DataObjectVersions rows, and from then on only
// the statements the authorizer admits run on it.
class SchedulerDatabase {
public:
    // Opens or creates the database. Throws SqliteError.
    SchedulerDatabase(const std::string& path, DatabaseKind kind);

    ExecutionResult Execute(const std::vector<std::string>& statements) {
        return executor_.Execute(statements);
    }
    std::optional<Failure> Execute(const std::vector<std::string>& statements, RowSink& sink) {
        return executor_.Execute(statements, sink);
    }

    // Makes the statement running on another thread fail at once with SQLITE_INTERRUPT.
    void Interrupt();
    // Makes a running statement fail with SQLITE_INTERRUPT as soon as `giveUp` answers true; it is
    // asked often while statements run, on their thread, and must be cheap.
    void InterruptWhen(std::function<bool()> giveUp);

    DatabaseKind Kind() const { return kind_; }
    const std::string& Path() const { return path_; }

private:
    void CreateSchema();

    std::string path_;
    DatabaseKind kind_;
    SqliteConnection connection_;
    Authorizer authorizer_;
    RequestExecutor executor_;
    std::function<bool()> giveUp_;
};

} // namespace SchedulerService
