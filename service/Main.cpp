// larkwheel-scheduler: the scheduler service, started once per user session.
#include "platform/TerminationSignals.h"
#include "service/core/CommandLine.h"
#include "service/core/Service.h"
#include "service/core/SqliteConnection.h"

#include <iostream>

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitStartFailed = 3;
constexpr int kExitChannelFailed = 4;

int Run(const SchedulerService::ServiceOptions& options) {
    SchedulerService::Service service(options);
    service.Start();
    std::cerr << "larkwheel-scheduler: serving the databases in " << service.Data().folder << std::endl;
    while (!Platform::WaitForTerminationSignal(500)) {
        if (service.Failed()) {
            service.Stop();
            return kExitChannelFailed;
        }
    }
    service.Stop();
    std::cerr << "larkwheel-scheduler: stopped" << std::endl;
    return 0;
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
        return Run(line.options);
    } catch (const std::exception& error) {
        std::cerr << "larkwheel-scheduler: " << error.what() << std::endl;
        return kExitStartFailed;
    }
}
