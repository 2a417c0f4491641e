/*
 * Keeps the last counter seen for each table: TakeChanges compares and stores fresh readings, and
 * NoteOwnChange absorbs the scheduler's own single raise.
 */
#include "service/schedule/TableVersions.h"

#include "service/schedule/SqlStatement.h"

namespace SchedulerService {

std::set<std::string> TableVersions::TakeChanges(SqliteConnection& connection) {
    std::set<std::string> changed;
    SqlStatement counters(connection, "SELECT DataObjectName,UpdateID FROM DataObjectVersions");
    while (counters.Step()) {
        auto [seen, isNew] = seen_.try_emplace(counters.Text(0), counters.Int64(1));
        if (isNew || seen->second != counters.Int64(1)) {
            seen->second = counters.Int64(1);
            changed.insert(seen->first);
        }
    }
    return changed;
}

void TableVersions::NoteOwnChange(const std::string& table, std::int64_t value) {
    auto seen = seen_.find(table);
    // With 5 seen and 6 committed, 5 becomes 6; if someone else raised it first, 5 stays and the
    // next TakeChanges reports the table.
    if (seen != seen_.end() && seen->second == value - 1) {
        seen->second = value;
    }
}

} // namespace SchedulerService
