#pragma once

#include "platform/settings/UserSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace FuzzInputs {

// Uses the bytes as the settings file: reads it, then writes a value, which rewrites the file
// from what was read; the written value must read back, and what was there must stay readable.
inline void FeedSettings(std::string_view content) {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("larkwheel-fuzz-settings-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(path);
        return path;
    }();
    const std::string path = (folder / "settings.reg").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;

    constexpr const char* kKey = "Software\\Larkwheel\\Settings";
    Platform::UserSettings settings(path);
    auto names = settings.ValueNames(kKey);
    for (const std::string& name : names) {
        settings.Read(kKey, name);
    }
    const auto value = Platform::SettingValue::Text("fuzz \"value\"\\\n");
    if (!settings.Write(kKey, "FuzzWritten", value)) {
        return;
    }
    if (!(settings.Read(kKey, "FuzzWritten") == value)) {
        std::abort();
    }
    // A name that was readable before the rewrite is readable after it.
    for (const std::string& name : names) {
        if (name != "FuzzWritten" && !settings.Read(kKey, name)) {
            std::abort();
        }
    }
    settings.Remove(kKey, "FuzzWritten");
}

} // namespace FuzzInputs
