#pragma once

#include <string>

namespace DataManager {
class Database;
}

// What the page of the Job Instance Status sheet (CJobInstanceStatus) asks of it: which occurrence
// and which run to show, and the connection to read them through. The sheet hands itself to its
// page as this when it builds it.
class JobInstanceStatusHost {
public:
    virtual std::u16string GetExpandedScheduledItemID() const = 0;
    // Empty while the occurrence has not run.
    virtual std::u16string GetJobInstanceID() const = 0;
    virtual DataManager::Database& GetMainDb() const = 0;

protected:
    ~JobInstanceStatusHost() = default;
};
