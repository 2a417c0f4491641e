#pragma once

#include <set>
#include <string>
#include <vector>

struct sqlite3;

namespace SchedulerService {

// What a client's SQL may do: read and change the rows of the scheduler's own tables and view.
// Everything else (ATTACH, PRAGMA, schema changes, extension loading, savepoints, transaction
// control) is refused while the statement is compiled, so a refused statement never runs.
class Authorizer {
public:
    explicit Authorizer(const std::vector<std::string>& objects);

    // Makes this the authorizer of the connection; it stays in force for the connection's life.
    void Install(sqlite3* db);

    // BEGIN, COMMIT and ROLLBACK pass only while the executor frames a request's transaction.
    void AllowTransactionControl(bool allow) { transactionControl_ = allow; }

    // Why the last statement was refused ("" when it was not), and forgets it.
    std::string TakeRefusal();

private:
    static int Callback(void* self, int action, const char* first, const char* second, const char* database,
                        const char* trigger);
    bool Permits(int action, const char* first, const char* second, const char* database);
    bool Refuse(std::string reason);
    bool IsClientObject(const char* name, const char* database) const;

    std::set<std::string> objects_;
    bool transactionControl_ = false;
    std::string refusal_;
};

} // namespace SchedulerService
