#pragma once

namespace DataManager {
class Database;
}
namespace Scheduler::Complex {
class JobCpx;
}

// What the pages of the Job Properties sheet (CJobProperties) ask of it: the job they edit, which
// the sheet loads when it opens and saves on OK and Apply, and the connection the job lives in.
// The sheet hands itself to its pages as this when it builds them.
class JobPropertiesHost {
public:
    virtual Scheduler::Complex::JobCpx& GetJob() const = 0;
    virtual DataManager::Database& GetMainDb() const = 0;

protected:
    ~JobPropertiesHost() = default;
};
