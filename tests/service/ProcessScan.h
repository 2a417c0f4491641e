#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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
