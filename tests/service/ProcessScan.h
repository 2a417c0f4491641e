#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Whether a live process has the text anywhere on its command line (a zombie shows none).
inline bool ProcessWithArgumentRuns(const std::string& argument) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        std::ifstream file(entry.path() / "cmdline", std::ios::binary);
        std::string commandLine{std::istreambuf_iterator<char>(file), {}};
        if (commandLine.find(argument) != std::string::npos) {
            return true;
        }
    }
    return false;
}
