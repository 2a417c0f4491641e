#include "service/core/SchedulerDatabase.h"

#include <sqlite3.h>

namespace SchedulerService {

SchedulerDatabase::SchedulerDatabase(const std::string& path, DatabaseKind kind)
    : path_(path), kind_(kind), connection_(path), authorizer_(ClientObjects(kind)),
      executor_(connection_, authorizer_) {
    CreateSchema();
    authorizer_.Install(connection_.Handle());
}

void SchedulerDatabase::Interrupt() {
    sqlite3_interrupt(connection_.Handle());
}

void SchedulerDatabase::InterruptWhen(std::function<bool()> giveUp) {
    giveUp_ = std::move(giveUp);
    // Asked every few thousand virtual machine steps: far below a millisecond apart.
    constexpr int kStepsBetweenChecks = 4000;
    sqlite3_progress_handler(
        connection_.Handle(), kStepsBetweenChecks,
        [](void* self) { return static_cast<SchedulerDatabase*>(self)->giveUp_() ? 1 : 0; }, this);
}

void SchedulerDatabase::CreateSchema() {
    // One transaction: a database is either complete or untouched. Counters that already exist
    // keep their values.
    std::string script = "BEGIN IMMEDIATE;";
    for (const std::string& statement : SchemaStatements(kind_)) {
        script += statement;
        if (script.back() != ';') {
            script += ';';
        }
    }
    for (const std::string& table : CountedTables(kind_)) {
        script +=
            "INSERT OR IGNORE INTO DataObjectVersions(DataObjectName,UpdateID) VALUES ('" + table + "',0);";
    }
    script += "COMMIT;";
    try {
        connection_.Execute(script);
    } catch (...) {
        connection_.RollBackIfOpen();
        throw;
    }
}

} // namespace SchedulerService
