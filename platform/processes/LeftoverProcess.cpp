#include "platform/processes/LeftoverProcess.h"

#include "platform/processes/ProcFile.h"

#include <csignal>
#include <filesystem>
#include <sstream>
#include <thread>

namespace Platform {

namespace {

constexpr std::chrono::milliseconds kEndPoll{10};

std::string ProcFile(ProcessId id, const char* name) {
    return ReadProcFile("/proc/" + std::to_string(id) + "/" + name);
}

// Whether a process's stat line shows it ended: a zombie that its new parent has not reaped yet.
// The state follows the command name in parentheses, which may itself hold parentheses.
bool ShowsEnded(const std::string& stat) {
    std::string::size_type close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z' ||
           stat[close + 2] == 'X';
}

// Ended: gone, or a zombie.
bool HasEnded(ProcessId id) {
    return ShowsEnded(ProcFile(id, "stat"));
}

// The process group of a process's stat line ("pid (name) state ppid pgrp ..."); 0 when unreadable.
ProcessId GroupOf(const std::string& stat) {
    std::string::size_type close = stat.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream fields(stat.substr(close + 1));
    std::string state;
    ProcessId parent = 0;
    ProcessId group = 0;
    return fields >> state >> parent >> group ? group : 0;
}

// Whether a process of the group still runs. A SIGKILL sent to a group ends its members one by
// one as each gets a processor: the leader may have ended while another member still runs.
bool GroupHasLiveMember(ProcessId group) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue; // not a process
        }
        const std::string stat = ReadProcFile("/proc/" + name + "/stat");
        if (GroupOf(stat) == group && !ShowsEnded(stat)) {
            return true;
        }
    }
    return false;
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
    while (!HasEnded(leader) || GroupHasLiveMember(leader)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kEndPoll);
    }
    return true;
}

} // namespace Platform
