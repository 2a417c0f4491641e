/*
 * Builds and holds the process's two shared-memory database connections, each over its own channel
 * client, and drops them at teardown or when the static context is destroyed at exit.
 */
#include "app/context/UiDataContext.h"

#include "data/ChannelProtocol.h"
#include "data/SharedMemSqliteConnection.h"
#include "helpers/TextConversion.h"

#include <cstdlib>

namespace {

// Each connection owns its client, which is built from the four named objects of the channel.
std::unique_ptr<DataManager::SharedMemSqliteConnection>
Connect(const Scheduler::SharedMem::ChannelNames& names) {
    auto client = std::make_unique<Scheduler::SharedMem::Client>(names.semaphore, names.mapping,
                                                                 names.serverEvent, names.clientEvent);
    return std::make_unique<DataManager::SharedMemSqliteConnection>(std::move(client));
}

} // namespace

UiDataContext& UiDataContext::Instance() {
    static UiDataContext context;
    return context;
}

UiDataContext::~UiDataContext() {
    Teardown();
}

void UiDataContext::InitDatabaseConnections(CSchedulerUIApp* app, CMainFrame* frame,
                                            const std::u16string& instance) {
    // The main connection is made first, so when the log channel throws, the main one stays and
    // the application and the frame are not recorded.
    mainConnection_ = Connect(Scheduler::SharedMem::MainDatabaseChannel(instance));
    logConnection_ = Connect(Scheduler::SharedMem::LogDatabaseChannel(instance));
    app_ = app;
    mainFrame_ = frame;
}

std::u16string UiDataContext::InstanceFromEnvironment() {
    const char* instance = std::getenv("LARKWHEEL_SCHEDULER_INSTANCE");
    return instance ? Utf8ToWide(instance) : std::u16string();
}

void UiDataContext::Teardown() {
    mainConnection_.reset();
    logConnection_.reset();
}
