/*
 * Opens a write transaction when constructed and collects the tables to announce. At Commit it
 * raises each table's counter, reads the new value back and commits, then tells TableVersions and
 * pulses each table's event. If Commit is never called, or throws before COMMIT succeeds, the
 * destructor rolls back.
 */
#include "service/schedule/WriteTransaction.h"

#include "data/TableChanges.h"
#include "service/schedule/ChangeEvents.h"
#include "service/schedule/SqlStatement.h"
#include "service/schedule/TableVersions.h"

#include <utility>
#include <vector>

namespace SchedulerService {

WriteTransaction::WriteTransaction(SqliteConnection& connection, TableVersions* versions)
    : connection_(connection), versions_(versions) {
    RunSql(connection_, "BEGIN IMMEDIATE");
}

WriteTransaction::~WriteTransaction() {
    if (open_) {
        connection_.RollBackIfOpen();
    }
}

void WriteTransaction::Changed(const std::string& table) {
    for (std::string& raised : Scheduler::TableChanges::RaisedBy(table)) {
        changed_.insert(std::move(raised));
    }
}

void WriteTransaction::Commit() {
    std::vector<std::pair<std::string, std::int64_t>> raised;
    {
        SqlStatement raise(connection_,
                           "UPDATE DataObjectVersions SET UpdateID=UpdateID + 1 WHERE DataObjectName=?");
        SqlStatement read(connection_, "SELECT UpdateID FROM DataObjectVersions WHERE DataObjectName=?");
        for (const std::string& table : changed_) {
            raise.Rewind();
            raise.Bind(1, table).Run();
            read.Rewind();
            // A table without a DataObjectVersions row gets no raise, no notice and no pulse.
            if (read.Bind(1, table).Step()) {
                raised.emplace_back(table, read.Int64(0));
            }
        }
    }
    RunSql(connection_, "COMMIT");
    open_ = false;
    // Notices and pulses come only after the COMMIT, so a listener woken by the event reads the
    // committed rows and the raised counter.
    for (const auto& [table, value] : raised) {
        if (versions_) {
            versions_->NoteOwnChange(table, value);
        }
        PulseChangeEvent(table);
    }
}

} // namespace SchedulerService
