#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace SchedulerService {

// The longest value (a job's script, a description, a log text) and the longest row the service
// stores or builds, in bytes: a statement that makes a longer one, from its bound values or by
// itself (replace(), zeroblob(), printf() and the like), is refused before the value is built, so
// that no request takes the service's memory or holds the database for the time a huge write
// takes. Far above any real script.
constexpr std::size_t kLongestStoredValue = 16 * 1024 * 1024;

// A failure of SQLite itself, with its extended result code and message.
class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& message) : std::runtime_error(message), code(code) {}

    int code;
};

// Whether an (extended) result code says that the disk was full (SqliteConnection reports a full
// disk with SQLITE_FULL, whatever SQLite's own code was).
bool IsDiskFull(int code);

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// One SQLite connection of the service: the file is created owner-only, foreign keys are enforced
// (a deleted group takes its jobs, rules, occurrences and runs with it), no value or row is longer
// than kLongestStoredValue, and errors carry extended result codes.
class SqliteConnection {
public:
    // Opens the database at `path`, creating an empty one when there is none. Throws SqliteError.
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* Handle() const { return db_; }

    // Runs the service's own SQL (one or more statements without results). Throws SqliteError.
    void Execute(const std::string& sql);

    // Ends an open transaction without its changes; errors are ignored (the transaction is gone
    // either way).
    void RollBackIfOpen();

    // The connection's last error as a SqliteError; on a full disk with a message that says so.
    SqliteError LastError() const;

    // A prepared statement of `sql`: one kept from an earlier use of the same text, or a new one.
    // The scheduler runs the same few statements at every pass, and preparing them anew costs more
    // than running most of them. Throws SqliteError.
    StatementHandle TakePrepared(const std::string& sql);
    // Gives a statement taken with TakePrepared back, reset and without its bound values, for the
    // next use of `sql`; beyond a few dozen texts it is finalized instead.
    void GiveBackPrepared(const std::string& sql, StatementHandle statement) noexcept;

private:
    SqliteError ErrorOf(int code, const char* message) const;

    std::string path_;
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, StatementHandle> prepared_;
};

} // namespace SchedulerService
