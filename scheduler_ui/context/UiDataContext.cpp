/*
 * Builds the front end's data context: two connections over service channels chosen by instance
 * name, and a job-and-group updater that wakes on the tables' change events and reports to the
 * main frame. Every connection is a ServiceConnection, so a statement waits for a running service
 * before it travels. The updater pointer is swapped atomically, so other threads can read it while
 * the UI thread replaces or drops it.
 */
#include "scheduler_ui/context/UiDataContext.h"

#include "data/ChannelProtocol.h"
#include "data/SchedulerException.h"
#include "data/db/DataObjectVersion.h"
#include "data/db/Job.h"
#include "data/db/JobGroup.h"
#include "platform/kernel_objects/SharedEvent.h"
#include "scheduler_ui/context/ServiceConnection.h"

namespace {

using Scheduler::DataUpdaters::JobAndGroups;

std::unique_ptr<DataManager::SharedMemSqliteConnection>
NewConnection(const Scheduler::SharedMem::ChannelNames& names) {
    return std::make_unique<ServiceConnection>(names);
}

// The table name is taken once from a default-built row object and kept for the change-event
// lookups.
const std::u16string& JobsTable() {
    static const std::u16string name = Scheduler::Db::Job().GetTableName();
    return name;
}

const std::u16string& JobGroupsTable() {
    static const std::u16string name = Scheduler::Db::JobGroup().GetTableName();
    return name;
}

} // namespace

UiDataContext& UiDataContext::Instance() {
    // The change events the updater waits on are made first, so that they are destroyed after the
    // context at process exit, when its teardown stops an updater that is still running.
    static UiDataContext& context = []() -> UiDataContext& {
        Scheduler::Db::DataObjectVersion::GetChangeEvent(JobsTable());
        Scheduler::Db::DataObjectVersion::GetChangeEvent(JobGroupsTable());
        static UiDataContext instance;
        return instance;
    }();
    return context;
}

UiDataContext::~UiDataContext() {
    Teardown();
}

// channelInstance_ is stored first because NewMainConnection and NewLogConnection derive their
// channels from it.
void UiDataContext::InitDatabaseConnections(std::u16string_view channelInstance) {
    channelInstance_ = channelInstance;
    Scheduler::Db::DataObjectVersion::SetChangeEventInstance(channelInstance);
    mainDb_ = NewMainConnection();
    logDb_ = NewLogConnection();
}

std::unique_ptr<DataManager::SharedMemSqliteConnection> UiDataContext::NewMainConnection() const {
    return NewConnection(Scheduler::SharedMem::MainDatabaseChannel(channelInstance_));
}

std::unique_ptr<DataManager::SharedMemSqliteConnection> UiDataContext::NewLogConnection() const {
    return NewConnection(Scheduler::SharedMem::LogDatabaseChannel(channelInstance_));
}

void UiDataContext::StartUpdaterThread(WindowHandle mainFrameWindow) {
    mainFrameWindow_ = mainFrameWindow;
    auto updater = std::make_shared<JobAndGroups>(mainFrameWindow, NewMainConnection());
    // The updater is published before its thread starts, so GetUpdater on another thread can
    // already see it; if the start fails, it stays stored without a thread.
    std::atomic_store(&updater_, updater);
    updater->AddWaitHandle(Scheduler::Db::DataObjectVersion::GetChangeEvent(JobsTable())->Handle());
    updater->AddWaitHandle(Scheduler::Db::DataObjectVersion::GetChangeEvent(JobGroupsTable())->Handle());
    if (!updater->HasThread() && !updater->StartThread()) {
        throw Scheduler::Exception(u"Failed to start the updater thread.");
    }
}

std::shared_ptr<JobAndGroups> UiDataContext::GetUpdater() const {
    return std::atomic_load(&updater_);
}

void UiDataContext::DestroyUpdater() {
    std::shared_ptr<JobAndGroups> updater = std::atomic_exchange(&updater_, std::shared_ptr<JobAndGroups>());
    if (updater) {
        updater->Stop();
    }
}

// The connections go first; the updater is then taken out of updater_ and stopped, and a refresh
// thread still holding its shared pointer keeps the object alive.
void UiDataContext::Teardown() {
    mainDb_.reset();
    logDb_.reset();
    DestroyUpdater();
    mainFrameWindow_ = 0;
}
