#include "service/core/Service.h"

#include "data/db/DataObjectVersion.h"
#include "platform/ExclusiveFileLock.h"
#include "service/core/RequestAnswer.h"

#include <iostream>

namespace SchedulerService {

namespace {

// Gives back the room kept aside when the disk is full, before any database opens.
std::string SettleReserve(const DataFolder& data) {
    std::string report = SettleSpaceReserve(data);
    if (!report.empty()) {
        std::cerr << "larkwheel-scheduler: " << report << std::endl;
    }
    return report;
}

// Makes "Settings.xml" name the databases; a failure is reported and the service goes on.
void UpdateSettings(const DataFolder& data) {
    std::string failure = UpdateSettingsFile(data);
    if (!failure.empty()) {
        std::cerr << "larkwheel-scheduler: " << failure << " The service goes on with the stored databases."
                  << std::endl;
    }
}

} // namespace

Service::Service(const ServiceOptions& options)
    : mainChannel_(Scheduler::SharedMem::MainDatabaseChannel(options.instance),
                   [this](std::string_view request, std::string buffer, DocumentOutlet& outlet) {
                       return AnswerRequest(mainDatabase_, request, std::move(buffer), onDiskFull_, &outlet,
                                            diskFullRoom_);
                   }),
      logChannel_(Scheduler::SharedMem::LogDatabaseChannel(options.instance),
                  [this](std::string_view request, std::string buffer, DocumentOutlet& outlet) {
                      return AnswerRequest(logDatabase_, request, std::move(buffer), onDiskFull_, &outlet,
                                           diskFullRoom_);
                  }),
      data_(PrepareDataFolder(options.dataFolder.empty() ? DefaultDataFolder() : options.dataFolder)),
      folderLock_(LockDataFolder(data_)), diskFull_(SettleReserve(data_)),
      mainDatabase_(data_.mainDatabase, DatabaseKind::Main),
      logDatabase_(data_.logDatabase, DatabaseKind::Log) {
    UpdateSettings(data_);
    // The change events this process pulses and waits on are those of its own instance.
    Scheduler::Db::DataObjectVersion::SetChangeEventInstance(options.instance);
    // A request whose client has gone is not worth finishing: the next client waits for it.
    mainDatabase_.InterruptWhen([this] { return mainChannel_.ClientGaveUp(); });
    logDatabase_.InterruptWhen([this] { return logChannel_.ClientGaveUp(); });
}

Service::~Service() {
    Stop();
}

void Service::Start() {
    threads_.emplace_back([this] { ServeChannel(mainChannel_, "main"); });
    threads_.emplace_back([this] { ServeChannel(logChannel_, "log"); });
}

void Service::Stop() {
    stop_ = true;
    // A statement still running is cut short (its client gets SQLite's "interrupted" failure)
    // rather than holding up the end of the service.
    mainDatabase_.Interrupt();
    logDatabase_.Interrupt();
    for (std::thread& thread : threads_) {
        thread.join();
    }
    threads_.clear();
}

void Service::ServeChannel(ChannelServer& channel, const char* name) {
    try {
        channel.Serve(stop_);
    } catch (const std::exception& error) {
        std::cerr << "larkwheel-scheduler: the " << name << " database channel stopped: " << error.what()
                  << std::endl;
        failed_ = true;
    }
}

} // namespace SchedulerService
