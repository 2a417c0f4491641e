#pragma once

#include "data/SharedMemSqliteConnection.h"
#include "data/db/SimpleLog.h"
#include "helpers/Threading.h"
#include "wx_common/LiveWindows.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The log rows of the Logs pane, shared by its three lists: every entry written since today's
// local midnight when the pane opened, then every newer entry by id. Rows are only ever added;
// they are re-sorted in place by each load and by clicks in the "All" tab, so a row is known by
// its SimpleLogID, not by its position. One recursive lock guards the rows, the last loaded id
// and the lists' own rows and sort settings; database exchanges happen under it, so the lists'
// loads never overlap.
class SharedLogRows {
public:
    using Rows = std::vector<std::unique_ptr<Scheduler::Db::SimpleLog>>;

    // Reads over a connection of its own to the log database; tells `mainFrame` of its loads.
    SharedLogRows(std::unique_ptr<DataManager::SharedMemSqliteConnection> database, WindowHandle mainFrame);

    Threading::CriticalSection& GetLock() const { return lock_; }
    // Whether the log holds an entry newer than the last one loaded.
    bool HasNewerRows();
    // Appends the entries written since today's midnight with an id above the last loaded one and
    // sorts all rows by the column; tells the main frame around it. A failure leaves the rows and
    // the last loaded id as they were.
    void Load(const std::u16string& sortColumn, bool ascending);
    void Sort(const std::u16string& sortColumn, bool ascending);

    // Read under the lock.
    const Rows& GetRows() const { return rows_; }
    int32_t GetLastLoadedId() const { return lastLoadedId_; }
    // The window told of the lists' loads.
    WindowHandle GetMainFrame() const { return mainFrame_; }

    // Sorts any rows of log entries by one of their columns.
    template <typename RowList>
    static void SortRows(RowList& rows, const std::u16string& sortColumn, bool ascending);

private:
    mutable Threading::CriticalSection lock_;
    Rows rows_;
    int32_t lastLoadedId_ = 0;
    std::unique_ptr<DataManager::SharedMemSqliteConnection> database_;
    WindowHandle mainFrame_;
};
