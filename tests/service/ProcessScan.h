#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// How many live processes have the text anywhere on their command line (a zombie shows none).
inline int CountProcessesWithArgument(const std::string& argument) {
    int count = 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        std::ifstream file(entry.path() / "cmdline", std::ios::binary);
        std::string commandLine{std::istreambuf_iterator<char>(file), {}};
        count += commandLine.find(argument) != std::string::npos ? 1 : 0;
    }
    return count;
}

inline bool ProcessWithArgumentRuns(const std::string& argument) {
    return CountProcessesWithArgument(argument) > 0;
}
