/*
 * Runs the view's schema step for version 1.0, after RequireKnownDatabaseType. AfterLoad does
 * nothing here.
 */
#include "data/ViewObject.h"

#include "data/DatabaseType.h"

namespace DataManager {

void ViewObject::AfterLoad(Database&) {}

void ViewObject::UpgradeSchema(double version, Database& database) {
    if (version == 1.0) {
        CreateViewChecked(database);
    }
}

void ViewObject::CreateViewChecked(Database& database) {
    RequireKnownDatabaseType(database);
    CreateView(database);
}

} // namespace DataManager
