// larkwheel-scheduler: the scheduler service, started once per user session.
#include "data/PublishedDataFolder.h"
#include "helpers/TextConversion.h"
#include "platform/processes/ModulePaths.h"
#include "platform/processes/TerminationSignals.h"
#include "service/core/ChannelTaken.h"
#include "service/core/CommandLine.h"
#include "service/core/Service.h"
#include "service/core/SqliteConnection.h"
#include "service/schedule/DiskFullLog.h"
#include "service/schedule/JobScheduler.h"
#include "service/schedule/OffsetClock.h"
#include "service/schedule/RefusedAborts.h"
#include "service/schedule/ReserveForRequests.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitStartFailed = 3;
constexpr int kExitChannelFailed = 4;

// The scheduler's files in the data folder, and the job program, installed beside this program.
SchedulerService::SchedulerOptions SchedulerOptionsFor(const SchedulerService::DataFolder& data) {
    std::filesystem::path programFolder = std::filesystem::path(Platform::GetExecutablePath()).parent_path();
    return {data.mainDatabase, data.logDatabase, data.folder + "/runs",
            (programFolder / "larkwheel-job").string()};
}

// For tests only: LARKWHEEL_TEST_CLOCK_OFFSET, whole seconds (may be negative), moves the
// scheduler's clock; 0 when unset or not a number.
std::int64_t TestClockOffset() {
    const char* text = std::getenv("LARKWHEEL_TEST_CLOCK_OFFSET");
    std::int64_t seconds = 0;
    if (text == nullptr || std::from_chars(text, text + std::strlen(text), seconds).ec != std::errc()) {
        return 0;
    }
    return seconds;
}

// The files the data folder is published in, for a message.
std::string FileList(std::u16string_view instance) {
    std::string list;
    for (const std::string& file : Scheduler::PublishedDataFolderFiles(instance)) {
        list += (list.empty() ? "'" : " or '") + file + "'";
    }
    return list.empty() ? "no folder (the user has no home)" : list;
}

// Why this service does not start beside the one that serves its channels: named by the data folder
// that one serves, as it published it.
std::string ChannelTakenText(std::u16string_view instance) {
    const std::string whose = instance.empty()
                                  ? std::string("the user's own service")
                                  : "the instance '" + Larkwheel::Helper::WideToUtf8(instance) + "'";
    std::optional<std::string> folder = Scheduler::ReadPublishedDataFolder(instance);
    return "Another scheduler service already runs as " + whose +
           (folder ? ", on the data folder '" + *folder + "'"
                   : std::string(" (it published no data folder)")) +
           "; this one does not start. Stop that one first, or give this one another --instance.";
}

int Run(const SchedulerService::CommandLine& line) {
    // Before the service, whose channels' threads add to it until they end.
    SchedulerService::RefusedAborts refusedAborts;
    SchedulerService::Service service(line.options);
    const SchedulerService::SystemClock systemClock;
    const SchedulerService::OffsetClock clock(systemClock, TestClockOffset());
    const SchedulerService::SystemTimeZone zone;
    std::unique_ptr<SchedulerService::JobScheduler> scheduler;
    if (line.runJobs) {
        scheduler = std::make_unique<SchedulerService::JobScheduler>(SchedulerOptionsFor(service.Data()),
                                                                     clock, zone);
    }
    // A full data disk is told in the service's log as well as on standard error.
    SchedulerService::DiskFullLog diskFullLog(service.Data().logDatabase, clock);
    if (!service.DiskFullReport().empty()) {
        diskFullLog.ReportAtStart(service.DiskFullReport());
    }
    service.OnDiskFull(
        [&diskFullLog](const std::string& message) { diskFullLog.ReportFailedRequest(message); });
    // The room kept aside goes, while the service runs, to the first change that finds the disk full,
    // and is kept aside again once the disk has room.
    SchedulerService::ReserveForRequests reserve(service.Data(),
                                                 scheduler ? &scheduler->Programs() : nullptr);
    service.MakeRoomOnDiskFull(&reserve);
    // An abort that the full disk refuses even so still ends its run; its record waits for room.
    if (scheduler) {
        scheduler->HeedRefusedAborts(&refusedAborts);
        service.OnAbortRefused([&refusedAborts](const std::string& runId) { refusedAborts.Add(runId); });
    }
    // Published before any request is answered, so that a program that reaches the service finds
    // its data folder (the Options' database paths) too.
    if (!Scheduler::PublishDataFolder(line.options.instance, service.Data().folder)) {
        std::cerr
            << "larkwheel-scheduler: cannot publish the data folder in " << FileList(line.options.instance)
            << " (each folder must be the user's own, and no one else may write in it): a program finds "
               "only a data folder it is told of or the default one."
            << std::endl;
    }
    service.Start();
    if (scheduler) {
        scheduler->Start();
    }
    std::cerr << "larkwheel-scheduler: serving the databases in " << service.Data().folder << std::endl;
    int exitCode = 0;
    while (!Platform::WaitForTerminationSignal(500)) {
        if (service.Failed()) {
            exitCode = kExitChannelFailed;
            break;
        }
        reserve.KeepAgainWhereRoom();
    }
    // Jobs still running are stopped and recorded before the channels close.
    reserve.ForgetPrograms();
    scheduler.reset();
    service.Stop();
    Scheduler::WithdrawDataFolder(line.options.instance);
    std::cerr << "larkwheel-scheduler: stopped" << std::endl;
    return exitCode;
}

} // namespace

int main(int argc, char** argv) {
    // Before any thread starts, so that every thread inherits it.
    Platform::HoldTerminationSignals();
    SchedulerService::CommandLine line =
        SchedulerService::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.showHelp || !line.error.empty()) {
        (line.error.empty() ? std::cout : std::cerr)
            << line.error << (line.error.empty() ? "" : "\n") << SchedulerService::UsageText();
        return line.error.empty() ? 0 : kExitUsage;
    }
    try {
        return Run(line);
    } catch (const SchedulerService::ChannelTaken&) {
        std::cerr << "larkwheel-scheduler: " << ChannelTakenText(line.options.instance) << std::endl;
        return kExitStartFailed;
    } catch (const std::exception& error) {
        std::cerr << "larkwheel-scheduler: " << error.what() << std::endl;
        return kExitStartFailed;
    }
}
