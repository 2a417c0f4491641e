/*
 * Checks a database's reported type name against the two SQLite types and throws for any other.
 */
#include "data/DatabaseType.h"

#include "data/Database.h"
#include "data/SchedulerException.h"

namespace DataManager {

void RequireKnownDatabaseType(const Database& database) {
    const std::u16string type = database.GetTypeName();
    // An exact text comparison: any other spelling or case is refused.
    if (type != u"DataManager.SqliteDatabase" && type != u"DataManager.SharedMemSqliteConnection") {
        throw Scheduler::Exception(Scheduler::Exception::kUnknownDatabaseType, u"Unknown database type.");
    }
}

} // namespace DataManager
