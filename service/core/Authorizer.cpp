/*
 * SQLite calls Callback for each action while it compiles a statement, and Permits decides each
 * one. Reads and writes pass only for listed objects in the main database, and transaction control
 * passes only while allowed. Refuse keeps the first reason, which TakeRefusal hands over and
 * clears for the next statement.
 */
#include "service/core/Authorizer.h"

#include <sqlite3.h>

#include <cstring>

namespace SchedulerService {

// Duplicate names collapse in the set.
Authorizer::Authorizer(const std::vector<std::string>& objects) : objects_(objects.begin(), objects.end()) {}

void Authorizer::Install(sqlite3* db) {
    sqlite3_set_authorizer(db, &Authorizer::Callback, this);
}

std::string Authorizer::TakeRefusal() {
    std::string reason;
    // The swap leaves refusal_ empty, so the next statement's first refusal is recorded.
    reason.swap(refusal_);
    return reason;
}

int Authorizer::Callback(void* self, int action, const char* first, const char* second, const char* database,
                         const char* /*trigger*/) {
    // SQLITE_DENY makes the compile fail with an error, so the statement never runs.
    return static_cast<Authorizer*>(self)->Permits(action, first, second, database) ? SQLITE_OK : SQLITE_DENY;
}

bool Authorizer::Permits(int action, const char* first, const char* second, const char* database) {
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return true;
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        if (IsClientObject(first, database)) {
            return true;
        }
        return Refuse(std::string("'") + (first ? first : "") + "' is not a table of the scheduler");
    case SQLITE_FUNCTION:
        // For a function call SQLite passes the function's name as the second argument, compared
        // here without regard to case.
        if (second && sqlite3_stricmp(second, "load_extension") == 0) {
            return Refuse("loading extensions is not allowed");
        }
        return true;
    case SQLITE_TRANSACTION:
        if (transactionControl_) {
            return true;
        }
        return Refuse(
            std::string(first ? first : "BEGIN") +
            " is not allowed; a transaction is a request framed by BEGIN TRANSACTION and COMMIT TRANSACTION");
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        return Refuse("ATTACH and DETACH are not allowed");
    case SQLITE_PRAGMA:
        return Refuse("PRAGMA is not allowed");
    case SQLITE_SAVEPOINT:
        return Refuse("savepoints are not allowed");
    default:
        // CREATE, DROP, ALTER, ANALYZE, REINDEX and whatever later SQLite versions add.
        return Refuse("only SELECT, INSERT, UPDATE and DELETE are allowed");
    }
}

bool Authorizer::Refuse(std::string reason) {
    // One statement can be denied several times while it compiles, and only the first reason is
    // kept.
    if (refusal_.empty()) {
        refusal_ = std::move(reason);
    }
    return false;
}

bool Authorizer::IsClientObject(const char* name, const char* database) const {
    // SQLite names no database for some reads (count(*) among them); nothing but the main database
    // can be open, since ATTACH and temporary tables are refused.
    bool mainDatabase = !database || std::strcmp(database, "main") == 0;
    // A null name is never a client object and is refused.
    return name && mainDatabase && objects_.count(name) != 0;
}

} // namespace SchedulerService
