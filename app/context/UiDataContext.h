#pragma once

#include "app/frame/LiveWindows.h"

#include <memory>
#include <string>

namespace DataManager {
class SharedMemSqliteConnection;
}
class CSchedulerUIApp;
class CMainFrame;

// The one holder, for the whole process, of what every window reaches the scheduler's data
// through: the connections to the main and the log database, the application and the main frame.
// It is filled on the UI thread during start-up and emptied at process exit; other threads only
// read it. The job-scheduling front end adds its updater and job commands here.
class UiDataContext {
public:
    // The context, built empty at the first call.
    static UiDataContext& Instance();

    // Builds the connections to both databases of the scheduler service (on the channels of
    // `instance`, "" for the user's own service) and records the application and the frame.
    // Building a connection does not reach the service yet: it only opens the channel's shared
    // objects, so what fails here (Scheduler::Exception, Quorvane::Exception) is the channel
    // itself. A connection built before the failure stays.
    void InitDatabaseConnections(CSchedulerUIApp* app, CMainFrame* frame, const std::u16string& instance);

    // The channel instance named by LARKWHEEL_SCHEDULER_INSTANCE ("" when unset): the program then
    // talks to a service started with that --instance.
    static std::u16string InstanceFromEnvironment();

    DataManager::SharedMemSqliteConnection* MainConnection() const { return mainConnection_.get(); }
    DataManager::SharedMemSqliteConnection* LogConnection() const { return logConnection_.get(); }
    CSchedulerUIApp* App() const { return app_; }
    CMainFrame* MainFrame() const { return mainFrame_; }
    // The number other threads post the frame's messages to (LiveWindows); 0 before the frame's
    // window exists.
    LiveWindows::Id MainFrameWindow() const { return mainFrameWindow_; }
    void SetMainFrameWindow(LiveWindows::Id window) { mainFrameWindow_ = window; }
    // The frame's window is gone: nothing reaches it through the context anymore.
    void ForgetMainFrame() {
        mainFrame_ = nullptr;
        mainFrameWindow_ = 0;
    }

    // Deletes the connections (also done at process exit).
    void Teardown();

private:
    UiDataContext() = default;
    ~UiDataContext();

    std::unique_ptr<DataManager::SharedMemSqliteConnection> mainConnection_;
    std::unique_ptr<DataManager::SharedMemSqliteConnection> logConnection_;
    CSchedulerUIApp* app_ = nullptr;
    CMainFrame* mainFrame_ = nullptr;
    LiveWindows::Id mainFrameWindow_ = 0;
};
