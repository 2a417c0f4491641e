#include "platform/processes/LeftoverProcess.h"

#include "platform/processes/ProcFile.h"

#include <csignal>
#include <thread>

namespace Platform {

namespace {

constexpr std::chrono::milliseconds kEndPoll{10};

std::string ProcFile(ProcessId id, const char* name) {
    return ReadProcFile("/proc/" + std::to_string(id) + "/" + name);
}

// Ended: gone, or a zombie that its new parent has not reaped yet. The state follows the command
// name in parentheses, which may itself hold parentheses.
bool HasEnded(ProcessId id) {
    std::string stat = ProcFile(id, "stat");
    std::string::size_type close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z' ||
           stat[close + 2] == 'X';
}

} // namespace

bool ProcessRunsWithArgument(ProcessId id, const std::string& argument) {
    if (id <= 1 || HasEnded(id)) {
        return false;
    }
    const std::string commandLine = ProcFile(id, "cmdline");
    std::string::size_type start = 0;
    while (start < commandLine.size()) {
        std::string::size_type end = commandLine.find('\0', start);
        if (end == std::string::npos) {
            end = commandLine.size();
        }
        if (commandLine.compare(start, end - start, argument) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool EndProcessGroupAndWait(ProcessId leader, std::chrono::milliseconds limit) {
    if (leader <= 1) {
        return false;
    }
    ::kill(-leader, SIGKILL);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!HasEnded(leader)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kEndPoll);
    }
    return true;
}

} // namespace Platform
