#include "service/core/Service.h"

#include "data/db/DataObjectVersion.h"
#include "platform/kernel_objects/ExclusiveFileLock.h"
#include "service/core/RequestAnswer.h"

#include <iostream>
#include <stdexcept>

namespace SchedulerService {

namespace {

// Opens or creates the database; on a full disk the service cannot start, and says so.
SchedulerDatabase OpenDatabase(const DataFolder& data, const std::string& path, DatabaseKind kind) {
    try {
        return SchedulerDatabase(path, kind);
    } catch (const SqliteError& failure) {
        if (!IsDiskFull(failure.code)) {
            throw;
        }
        throw std::runtime_error("The service cannot start: the database '" + path +
                                 "' cannot be opened or created, because the disk of the data folder '" +
                                 data.folder +
                                 "' is full. Free space on that disk, then start the service again.");
    }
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
                                            diskFullRoom_, onAbortRefused_);
                   }),
      logChannel_(Scheduler::SharedMem::LogDatabaseChannel(options.instance),
                  [this](std::string_view request, std::string buffer, DocumentOutlet& outlet) {
                      return AnswerRequest(logDatabase_, request, std::move(buffer), onDiskFull_, &outlet,
                                           diskFullRoom_);
                  }),
      data_(PrepareDataFolder(options.dataFolder.empty() ? DefaultDataFolder() : options.dataFolder)),
      folderLock_(LockDataFolder(data_)), diskFull_(SettleSpaceReserve(data_)),
      mainDatabase_(OpenDatabase(data_, data_.mainDatabase, DatabaseKind::Main)),
      logDatabase_(OpenDatabase(data_, data_.logDatabase, DatabaseKind::Log)) {
    // Told once the databases are open: only then does the service serve what is stored.
    if (!diskFull_.empty()) {
        std::cerr << "larkwheel-scheduler: " << diskFull_ << std::endl;
    }
    UpdateSettings(data_);
    // The change events this process pulses and waits on are those of its own instance.
    Scheduler::Db::DataObjectVersion::SetChangeEventInstance(options.instance);
    // A request whose client has gone is not worth finishing: the next client waits for it. Nor is
    // one that the service takes as it stops: the interrupt of Stop reaches only the statements
    // that already run, and one that begins just after it would hold up the stop to its end.
    mainDatabase_.InterruptWhen([this] { return stop_ || mainChannel_.ClientGaveUp(); });
    logDatabase_.InterruptWhen([this] { return stop_ || logChannel_.ClientGaveUp(); });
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
