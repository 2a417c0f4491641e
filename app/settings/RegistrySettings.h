#pragma once

#include <string>
#include <string_view>

// Larkwheel's own per-user values under "Software\Larkwheel\Settings" of the user's settings store
// (the registry's stand-in, platform/settings/UserSettings.h). It keeps no state: every read and every write
// opens the store, does one value and is done. Reads never fail: what cannot be read is false or
// the default text; writes that fail leave the store as it was.
class RegistrySettings {
public:
    static constexpr std::string_view kKey = "Software\\Larkwheel\\Settings";

    static RegistrySettings& Instance();

    bool ScheduledJobsViewOff() const { return ReadBool("ScheduledJobsViewOff"); }
    bool JobsViewOff() const { return ReadBool("JobsViewOff"); }
    bool DontOpenBrowseLarkwheelSamplesOnStartup() const {
        return ReadBool("DontOpenBrowseLarkwheelSamplesOnStartup");
    }
    std::u16string AppFolder() const { return ReadString(u"", "AppFolder"); }
    std::u16string DataFolder() const { return ReadString(u"", "DataFolder"); }

    void SetScheduledJobsViewOff(bool off) { WriteBool("ScheduledJobsViewOff", off); }
    void SetJobsViewOff(bool off) { WriteBool("JobsViewOff", off); }
    void SetDontOpenBrowseSamplesOnStartup(bool dontOpen) {
        WriteBool("DontOpenBrowseLarkwheelSamplesOnStartup", dontOpen);
    }

    // True only for a number that is not 0: a text never counts, whatever it says.
    bool ReadBool(std::string_view name) const;
    // The text of a text value that fits the registry reader's 1024-byte buffer (511 UTF-16 code
    // units and the terminating NUL), else the default.
    std::u16string ReadString(std::u16string_view defaultText, std::string_view name) const;
    void WriteBool(std::string_view name, bool value);

private:
    RegistrySettings() = default;
};
