#pragma once

#include "data/SharedMemSqliteConnection.h"
#include "scheduler_ui/JobAndGroups.h"
#include "scheduler_ui/LiveWindows.h"
#include "scheduler_ui/SchedulerApplication.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class wxWindow;

// The one object through which every window of the main program reaches the scheduler data: the
// connections to the main and the log database, the application, the main frame and the job and
// group updater. Start-up fills it on the UI thread before any other thread of the program
// exists; the GUI reads it for the rest of the process; process exit empties it. It takes no
// lock: its fields are written on the UI thread only, while no refresh thread runs.
//
// It also carries the job commands, the one implementation of creating, editing and deleting jobs
// and groups and of showing a run's status. They run on the UI thread, are modal or synchronous, and catch
// nothing: the calling command shows a Scheduler::Exception's message itself.
class UiDataContext {
public:
    // The process-wide context, built empty on first use and emptied at process exit.
    static UiDataContext& Instance();
    UiDataContext(const UiDataContext&) = delete;
    UiDataContext& operator=(const UiDataContext&) = delete;

    // Builds the two connections and stores the application and the main frame (start-up, once,
    // before the frame's window exists). A connection whose channel cannot be made throws; one
    // already stored stays. `channelInstance`, when not empty, selects the channels of a scheduler
    // service started with that instance name (tests, or a second service beside the user's).
    void InitDatabaseConnections(SchedulerApplication* application, wxWindow* mainFrame,
                                 std::u16string_view channelInstance = {});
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
    SchedulerApplication* GetApplication() const { return application_; }
    wxWindow* GetMainFrame() const { return mainFrame_; }
    WindowHandle GetMainFrameWindow() const { return mainFrameWindow_; }
    // The updater, or null before StartUpdaterThread and after DestroyUpdater (any thread).
    std::shared_ptr<Scheduler::DataUpdaters::JobAndGroups> GetUpdater() const;
    // A further connection to the main database over the same channel (the updater's and the
    // Scheduled Jobs list's own).
    std::unique_ptr<DataManager::SharedMemSqliteConnection> NewMainConnection() const;
    // A further connection to the log database (the Logs pane's own).
    std::unique_ptr<DataManager::SharedMemSqliteConnection> NewLogConnection() const;

    // Job commands (UI thread).
    // The job properties sheet for a new job in the group (empty: none), storing the script at its
    // save; the saved job's id, or "" when the user cancelled. Opens the script in the editor when
    // the user asked for it.
    std::u16string NewJob(const std::u16string& groupId, const std::u16string& script);
    void ShowJobProperties(const std::u16string& jobId);
    void NewJobGroup(const std::u16string& parentId);
    void EditJobGroup(const std::u16string& groupId);
    // Each asks first; No sends nothing. A row that is gone throws (201) before the question.
    void DeleteJob(const std::u16string& jobId);
    void DeleteJobGroup(const std::u16string& groupId);
    // Deletes the groups, then the jobs, in one request; no question of its own.
    void DeleteJobsAndGroups(const std::vector<std::u16string>& jobIds,
                             const std::vector<std::u16string>& groupIds);
    // The status sheet of one occurrence and its run (an empty run id: it has not run).
    void ShowJobInstanceStatus(const std::u16string& jobInstanceId,
                               const std::u16string& expandedScheduledItemId);

private:
    UiDataContext() = default;
    ~UiDataContext();

    std::unique_ptr<DataManager::SharedMemSqliteConnection> mainDb_;
    std::unique_ptr<DataManager::SharedMemSqliteConnection> logDb_;
    SchedulerApplication* application_ = nullptr;
    wxWindow* mainFrame_ = nullptr;
    WindowHandle mainFrameWindow_ = 0;
    std::shared_ptr<Scheduler::DataUpdaters::JobAndGroups> updater_; // atomic access
    std::u16string channelInstance_;
};
