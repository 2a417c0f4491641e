#pragma once

#include "service/core/SqliteConnection.h"

#include <set>
#include <string>

namespace SchedulerService {

class TableVersions;

// One write of the scheduler, announced as a client's commit announces its own: the counters of
// the changed tables rise in the same transaction, and their change events are pulsed once it is
// committed. It takes the database's write lock at once, so what it reads inside stays true until
// it commits.
class WriteTransaction {
public:
    // `versions`, when given, learns of the scheduler's own counter raises. Throws SqliteError.
    explicit WriteTransaction(SqliteConnection& connection, TableVersions* versions = nullptr);
    // Rolls back what was not committed.
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    // Marks a table as changed, with the tables its change counts for, as a client's commit does
    // (TableChanges.h): a change of JobInstances also raises the counter of ExpandedScheduledItems,
    // on which the Scheduled Jobs view reloads.
    void Changed(const std::string& table);

    void Commit();

private:
    SqliteConnection& connection_;
    TableVersions* versions_;
    std::set<std::string> changed_;
    bool open_ = true;
};

} // namespace SchedulerService
