#include "platform/system/SystemPower.h"

#include "platform/processes/Process.h"
#include "platform/system/LastError.h"

#include <mutex>
#include <string>
#include <vector>

namespace Platform {

namespace {

// Held in a function so that a replacement installed during static initialisation (tests) is
// never overwritten by this file's own initialisation.
struct Replacement {
    std::mutex mutex;
    SystemPowerFunction function;
};

Replacement& Installed() {
    static Replacement installed;
    return installed;
}

bool AskSystemd(PowerAction action, bool force) {
    std::string systemctl = FindProgramOnPath("systemctl");
    if (systemctl.empty()) {
        return false;
    }
    std::vector<std::string> arguments = {action == PowerAction::Restart ? "reboot" : "poweroff",
                                          "--no-ask-password"};
    if (force) {
        arguments.push_back("--check-inhibitors=no");
    }
    std::string refusal; // a systemctl that is not the system's own is not asked
    ProcessId child = StartOwnProgram(systemctl, arguments, "", refusal);
    return child >= 0 && WaitForProcess(child) == 0;
}

SystemPowerFunction CurrentFunction() {
    std::lock_guard<std::mutex> lock(Installed().mutex);
    return Installed().function;
}

} // namespace

bool RequestSystemPower(PowerAction action, bool force) {
    SystemPowerFunction installed = CurrentFunction();
    bool accepted = installed ? installed(action, force) : AskSystemd(action, force);
    SetLastError(0);
    return accepted;
}

SystemPowerFunction SetSystemPowerFunction(SystemPowerFunction newFunction) {
    std::lock_guard<std::mutex> lock(Installed().mutex);
    SystemPowerFunction previous = std::move(Installed().function);
    Installed().function = std::move(newFunction);
    return previous;
}

} // namespace Platform
