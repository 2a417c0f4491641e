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

std::string WithoutFinalLineBreaks(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

bool AskSystemd(PowerAction action, bool force, std::string& refusal) {
    const std::string systemctl = FindProgramOnPath("systemctl");
    if (systemctl.empty()) {
        refusal = "systemctl was not found on the PATH, so the system could not be asked.";
        return false;
    }
    const char* verb = action == PowerAction::Restart ? "reboot" : "poweroff";
    std::vector<std::string> arguments = {verb, "--no-ask-password"};
    if (force) {
        arguments.push_back("--check-inhibitors=no");
    }
    // systemctl says why it was refused on its standard error; what it tells on its standard output
    // (hints, what it is about to do) is no reason.
    const ProgramRun run = RunOwnProgramForItsErrors(systemctl, arguments);
    if (run.exitCode == 0) {
        return true;
    }
    refusal = WithoutFinalLineBreaks(run.errors);
    if (refusal.empty()) {
        refusal =
            std::string("systemctl ") + verb + " failed with exit code " + std::to_string(run.exitCode) + ".";
    }
    return false;
}

SystemPowerFunction CurrentFunction() {
    std::lock_guard<std::mutex> lock(Installed().mutex);
    return Installed().function;
}

} // namespace

bool RequestSystemPower(PowerAction action, bool force, std::string& refusal) {
    refusal.clear();
    SystemPowerFunction installed = CurrentFunction();
    const bool accepted = installed ? installed(action, force, refusal) : AskSystemd(action, force, refusal);
    if (!accepted && refusal.empty()) {
        refusal = "The system refused the request.";
    }
    if (accepted) {
        refusal.clear();
    }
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
