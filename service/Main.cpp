// larkwheel-scheduler: the scheduler service, started once per user session.
#include "platform/ModulePaths.h"
#include "platform/TerminationSignals.h"
#include "service/core/CommandLine.h"
#include "service/core/Service.h"
#include "service/core/SqliteConnection.h"
#include "service/schedule/JobScheduler.h"

#include <filesystem>
#include <iostream>
#include <memory>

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

// The scheduler that runs the jobs; none when the service only serves the databases.
std::unique_ptr<SchedulerService::JobScheduler> JobSchedulerFor(const SchedulerService::CommandLine& line,
                                                                const SchedulerService::DataFolder& data) {
    static const SchedulerService::SystemClock clock;
    static const SchedulerService::SystemTimeZone zone;
    if (!line.runJobs) {
        return nullptr;
    }
    return std::make_unique<SchedulerService::JobScheduler>(SchedulerOptionsFor(data), clock, zone);
}

int Run(const SchedulerService::CommandLine& line) {
    SchedulerService::Service service(line.options);
    std::unique_ptr<SchedulerService::JobScheduler> scheduler = JobSchedulerFor(line, service.Data());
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
    }
    // Jobs still running are stopped and recorded before the channels close.
    scheduler.reset();
    service.Stop();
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
    } catch (const std::exception& error) {
        std::cerr << "larkwheel-scheduler: " << error.what() << std::endl;
        return kExitStartFailed;
    }
}
