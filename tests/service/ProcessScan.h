#pragma once

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

// Reads of the live processes, as /proc shows them.

// "" when the process has ended meanwhile.
inline std::string ProcessFile(const std::filesystem::path& process, const char* name) {
    try {
        std::ifstream file(process / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    } catch (const std::exception&) {
        return "";
    }
}

// How many processes have the text anywhere on their command line (a zombie shows none) and,
// when `childrenOnly`, are children of this process. A child that a child has just started shows
// its parent's command line until it loads its own program; counting children only leaves it out.
inline int CountProcessesWithArgument(const std::string& argument, bool childrenOnly = false) {
    const std::string self = std::to_string(getpid()) + " ";
    int count = 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        if (entry.path().filename().string().find_first_not_of("0123456789") != std::string::npos) {
            continue; // not a process
        }
        if (childrenOnly) {
            // "pid (name) state ppid ...", where the name may hold parentheses.
            const std::string stat = ProcessFile(entry.path(), "stat");
            const std::string::size_type close = stat.rfind(')');
            if (close == std::string::npos || close + 4 > stat.size() ||
                stat.compare(close + 4, self.size(), self) != 0) {
                continue;
            }
        }
        count += ProcessFile(entry.path(), "cmdline").find(argument) != std::string::npos ? 1 : 0;
    }
    return count;
}

inline bool ProcessWithArgumentRuns(const std::string& argument) {
    return CountProcessesWithArgument(argument) > 0;
}

// The lines of a /proc status file (of a process or a thread) that begin with one of `fields`.
inline std::string StatusLines(const std::filesystem::path& process,
                               std::initializer_list<const char*> fields) {
    std::string lines;
    std::istringstream status(ProcessFile(process, "status"));
    for (std::string line; std::getline(status, line);) {
        for (const char* field : fields) {
            if (line.rfind(field, 0) == 0) {
                lines += " " + line;
            }
        }
    }
    return lines;
}

// What /proc tells of each process with the text on its command line (its name, state, parent,
// session and pending signals; for each thread its blocked signals and where it waits): what a
// failing test shows of the processes it left behind.
inline std::string DescribeProcessesWithArgument(const std::string& argument) {
    std::string description;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string id = entry.path().filename().string();
        if (id.find_first_not_of("0123456789") != std::string::npos ||
            ProcessFile(entry.path(), "cmdline").find(argument) == std::string::npos) {
            continue;
        }
        description +=
            "process " + id + ":" +
            StatusLines(entry.path(), {"Name:", "State:", "PPid:", "NSsid:", "SigPnd:", "ShdPnd:"});
        for (const auto& task : std::filesystem::directory_iterator(entry.path() / "task", ignored)) {
            description += "; thread " + task.path().filename().string() + ":" +
                           StatusLines(task.path(), {"SigBlk:"}) + " waits in " +
                           ProcessFile(task.path(), "wchan");
        }
        description += "\n";
    }
    return description;
}

// Kills each process with the text on its command line, by its id: what a failing test left behind.
inline void KillProcessesWithArgument(const std::string& argument) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string id = entry.path().filename().string();
        if (id.find_first_not_of("0123456789") == std::string::npos &&
            ProcessFile(entry.path(), "cmdline").find(argument) != std::string::npos) {
            ::kill(std::stoi(id), SIGKILL);
        }
    }
}

// A script line that starts a sleep of `seconds` in a session of its own (`setsid -f` forks it
// off and returns at once): a program that left the job program's process group.
inline std::string SleepInOwnSessionLine(const std::string& seconds) {
    return "System.Run(\"/usr/bin/setsid\", \"-f /bin/sleep " + seconds + "\")\r\n";
}

// Seconds for a sleep that no other test's sleep has on its command line.
inline std::string UniqueSleepSeconds() {
    return "4000." + std::to_string(std::random_device{}() % 1000000);
}
