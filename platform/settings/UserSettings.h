#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The per-user settings store that stands in for the registry under HKEY_CURRENT_USER: keys with
// '\'-separated paths ("Software\Larkwheel\Settings"), each holding named values that are either a
// 32-bit number (REG_DWORD) or a text (REG_SZ). Key paths and value names compare without regard
// to the case of ASCII letters, as the registry's do. Texts are UTF-8.
//
// The store is one text file in the style of a registry export:
//
//     [HKEY_CURRENT_USER\Software\Larkwheel\Settings]
//     "AppFolder"="/opt/larkwheel"
//     "JobsViewOff"=dword:00000001
//
// Every operation reads the file afresh; a change rewrites it as a whole (a new file renamed over
// the old one), under a lock file beside it, so programs running at the same time never lose
// each other's values nor read half a file. A file that is missing reads as empty; lines that are
// not understood are dropped at the next write.
namespace Platform {

struct SettingValue {
    enum class Type { Number, Text };

    static SettingValue Number(uint32_t value) { return {Type::Number, value, {}}; }
    static SettingValue Text(std::string value) { return {Type::Text, 0, std::move(value)}; }

    Type type = Type::Number;
    uint32_t number = 0;
    std::string text;

    bool operator==(const SettingValue& other) const {
        return type == other.type && number == other.number && text == other.text;
    }
};

// $XDG_CONFIG_HOME/Larkwheel/settings.reg, or ~/.config/Larkwheel/settings.reg when XDG_CONFIG_HOME
// is unset or not absolute; "" when neither can be told.
std::string DefaultUserSettingsPath();

class UserSettings {
public:
    explicit UserSettings(std::string path = DefaultUserSettingsPath());

    const std::string& Path() const { return path_; }

    // Creates the key (and the file and its folder, readable by the user alone) when missing, as
    // opening a key with RegCreateKey does. False, with the last error set, when that fails.
    bool CreateKey(std::string_view key);
    // The value, or nullopt when the key or the value is missing or the file cannot be read.
    std::optional<SettingValue> Read(std::string_view key, std::string_view name) const;
    // The names of the key's values in stored order; empty when the key is missing.
    std::vector<std::string> ValueNames(std::string_view key) const;
    // Stores the value, creating the key when missing. False, with the last error set, on failure.
    bool Write(std::string_view key, std::string_view name, const SettingValue& value);
    // Removes the value; true also when it was not there.
    bool Remove(std::string_view key, std::string_view name);

private:
    std::string path_;
};

} // namespace Platform
