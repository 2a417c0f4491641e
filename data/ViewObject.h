#pragma once

#include "data/Database.h"
#include "data/SimpleObject.h"

#include <string>

namespace DataManager {

// A row of a database view: read only.
class ViewObject : public SimpleObject {
public:
    // The view's CREATE VIEW statement. The scheduler service owns the schema; nothing in the
    // client calls this but UpgradeSchema.
    virtual void CreateView(Database& database) = 0;
    virtual std::u16string GetViewName() const = 0;
    // Copies a result row's columns, normalising flags and numbers.
    virtual void LoadFromRecord(const ResultRow& row) = 0;
    virtual void AfterLoad(Database& database);
    // Version 1.0 runs CreateViewChecked; any other version does nothing.
    virtual void UpgradeSchema(double version, Database& database);

    // CreateView on a database of a known type only (Scheduler::Exception 200 otherwise).
    void CreateViewChecked(Database& database);

protected:
    ViewObject() = default;
    ViewObject(const ViewObject&) = default;
    ViewObject& operator=(const ViewObject&) = default;
};

} // namespace DataManager
