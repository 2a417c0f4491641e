#include "service/core/SqliteConnection.h"

#include "platform/files/OwnerOnlyFile.h"
#include "service/core/OwnerOnlyRefusal.h"

#include <sqlite3.h>

#include <cerrno>
#include <filesystem>
#include <new>

namespace SchedulerService {

namespace {
// How long a statement waits for a lock held by another connection of the same database.
constexpr int kBusyTimeoutMs = 10000;

// How many statement texts a connection keeps prepared: the scheduler's own are fewer, and texts
// made for one use (a list of values written out) must not make the connection grow.
constexpr size_t kMostPreparedKept = 64;

// The files SQLite keeps beside a database while it writes.
const char* const kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

void RefuseUnlessOwnerOnly(const std::string& what, const std::string& path) {
    if (std::string refusal = OwnerOnlyFileRefusal(what, path); !refusal.empty()) {
        throw SqliteError(SQLITE_CANTOPEN, refusal);
    }
}

// SQLite takes an empty database file for a new database and starts its write-ahead log afresh:
// what a log beside a database file that was cut to nothing still holds would be lost for good.
void RefuseEmptiedDatabase(const std::string& path) {
    std::error_code failure;
    const std::uintmax_t size = std::filesystem::file_size(path, failure);
    const std::uintmax_t logSize = std::filesystem::file_size(path + "-wal", failure);
    if (failure || size != 0 || logSize == 0) {
        return;
    }
    throw SqliteError(
        SQLITE_CANTOPEN,
        "The database file '" + path + "' is empty, but its write-ahead log '" + path + "-wal' holds " +
            std::to_string(logSize) +
            " bytes: the database file was cut short, and opening it would throw away what the log "
            "holds. Put the database file back (from a backup) beside its log, or move both aside "
            "to start with an empty database.");
}
} // namespace

bool IsDiskFull(int code) {
    return (code & 0xff) == SQLITE_FULL;
}

void StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqliteConnection::SqliteConnection(const std::string& path) : path_(path) {
    // A database another account could write would let it choose what the service runs, and one it
    // could read would show it every job script: the file, and the journal files beside it, must be
    // the user's alone.
    //
    // The file exists with mode 0600 before SQLite writes a byte to it; its journal files take the
    // same mode from it. An existing file is left to SQLite alone: closing a descriptor of our own
    // would drop every POSIX lock this process holds on it, those of its other connections too, and
    // another process could then take the database for unused and remove the write-ahead log that
    // they still write to.
    std::error_code ignored;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ignored))) {
        RefuseUnlessOwnerOnly("The database file", path);
    } else if (!Platform::CreateOwnerOnlyFile(path)) {
        throw SqliteError(SQLITE_CANTOPEN,
                          "Cannot create the database file '" + path + "' for this user only.");
    }
    for (const char* suffix : kJournalSuffixes) {
        if (std::filesystem::exists(std::filesystem::symlink_status(path + suffix, ignored))) {
            RefuseUnlessOwnerOnly("The database's journal file", path + suffix);
        }
    }
    RefuseEmptiedDatabase(path);
    int rc = sqlite3_open_v2(path.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        SqliteError error = ErrorOf(rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        sqlite3_close(db_);
        throw error;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, static_cast<int>(kLongestStoredValue));
    try {
        Execute("PRAGMA foreign_keys=ON");
    } catch (...) {
        sqlite3_close(db_);
        throw;
    }
}

SqliteConnection::~SqliteConnection() {
    // A connection with statements left open does not close.
    prepared_.clear();
    sqlite3_close(db_);
}

StatementHandle SqliteConnection::TakePrepared(const std::string& sql) {
    if (auto kept = prepared_.find(sql); kept != prepared_.end()) {
        StatementHandle statement = std::move(kept->second);
        prepared_.erase(kept);
        return statement;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        throw LastError();
    }
    return StatementHandle(statement);
}

void SqliteConnection::GiveBackPrepared(const std::string& sql, StatementHandle statement) noexcept {
    // Reset, it holds no read transaction open; its failure was reported by the step that failed.
    sqlite3_reset(statement.get());
    sqlite3_clear_bindings(statement.get());
    if (prepared_.size() >= kMostPreparedKept) {
        return;
    }
    try {
        prepared_.try_emplace(sql, std::move(statement)); // a second one of the same text goes
    } catch (const std::bad_alloc&) {
        // Not kept: the next use prepares it again.
    }
}

void SqliteConnection::Execute(const std::string& sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        SqliteError error = ErrorOf(sqlite3_extended_errcode(db_), message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        throw error;
    }
}

void SqliteConnection::RollBackIfOpen() {
    // Some errors (a full disk, for one) end the transaction inside SQLite already.
    if (!sqlite3_get_autocommit(db_)) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

SqliteError SqliteConnection::LastError() const {
    return ErrorOf(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
}

SqliteError SqliteConnection::ErrorOf(int code, const char* message) const {
    // SQLite answers SQLITE_FULL where it notices the full disk itself, and an I/O error where a
    // write of the system's failed (growing the shared-memory index, for one): both are told as a
    // full disk, in words that say what to do.
    const bool ioErrorOnFullDisk =
        (code & 0xff) == SQLITE_IOERR && db_ && sqlite3_system_errno(db_) == ENOSPC;
    if ((code & 0xff) == SQLITE_TOOBIG) {
        return SqliteError(code, "A value or row would be longer than the " +
                                     std::to_string(kLongestStoredValue / (1024 * 1024)) +
                                     " MiB the scheduler service stores; the statement was refused (" +
                                     message + ").");
    }
    if (!IsDiskFull(code) && !ioErrorOnFullDisk) {
        return SqliteError(code, message);
    }
    return SqliteError(SQLITE_FULL, "The disk that holds '" + path_ +
                                        "' is full: nothing was changed. Free space on it and try again (" +
                                        message + ").");
}

} // namespace SchedulerService
