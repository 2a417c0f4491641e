#pragma once

#include "data/SharedMemSqliteConnection.h"
#include "scheduler_ui/context/JobAndGroups.h"
#include "wx_common/LiveWindows.h"

#include <memory>
#include <string>
#include <string_view>

// The container through which the windows of the main program reach the scheduler data: the
// connections to the main and the log database and the job and group updater. The start-up
// builds it on the UI thread before any other thread of the program exists and hands it to the
// windows and the job commands (JobCommands.h) it makes; process exit empties it. It takes no
// lock: its fields are written on the UI thread only, while no refresh thread runs.
class UiDataContext {
public:
    // The program's context, built empty on first use and emptied at process exit; the start-up
    // takes it here and hands it on.
    static UiDataContext& Instance();
    UiDataContext(const UiDataContext&) = delete;
    UiDataContext& operator=(const UiDataContext&) = delete;

    // Builds the two connections (start-up, once, before the frame's window exists). A connection
    // whose channel cannot be made throws; one already stored stays. `channelInstance`, when not
    // empty, selects the channels of a scheduler service started with that instance name (tests,
    // or a second service beside the user's).
    void InitDatabaseConnections(std::u16string_view channelInstance = {});
    // Builds the updater reporting to the main frame's window, puts the change events of "Jobs"
    // and "JobGroups" on its wait list, and starts its thread (the main frame, while its window is
    // created). Throws Scheduler::Exception "Failed to start the updater thread." when no thread
    // can be made; the updater then stays without one.
    void StartUpdaterThread(WindowHandle mainFrameWindow);
    // Stops and releases the updater (the main frame, when its window is destroyed). A refresh
    // thread that still holds it keeps it until it lets go.
    void DestroyUpdater();
    // Deletes the main connection, the log connection and the updater (process exit).
    void Teardown();

    DataManager::SharedMemSqliteConnection* GetMainDb() const { return mainDb_.get(); }
    // The instance name of the service the connections talk to ("" for the user's own).
    const std::u16string& GetChannelInstance() const { return channelInstance_; }
    DataManager::SharedMemSqliteConnection* GetLogDb() const { return logDb_.get(); }
    // The window the updater reports to (the main frame's), 0 before StartUpdaterThread.
    WindowHandle GetMainFrameWindow() const { return mainFrameWindow_; }
    // The updater, or null before StartUpdaterThread and after DestroyUpdater (any thread).
    std::shared_ptr<Scheduler::DataUpdaters::JobAndGroups> GetUpdater() const;
    // A further connection to the main database over the same channel (the updater's and the
    // Scheduled Jobs list's own).
    std::unique_ptr<DataManager::SharedMemSqliteConnection> NewMainConnection() const;
    // A further connection to the log database (the Logs pane's own).
    std::unique_ptr<DataManager::SharedMemSqliteConnection> NewLogConnection() const;

private:
    UiDataContext() = default;
    ~UiDataContext();

    std::unique_ptr<DataManager::SharedMemSqliteConnection> mainDb_;
    std::unique_ptr<DataManager::SharedMemSqliteConnection> logDb_;
    WindowHandle mainFrameWindow_ = 0;
    std::shared_ptr<Scheduler::DataUpdaters::JobAndGroups> updater_; // atomic access
    std::u16string channelInstance_;
};
