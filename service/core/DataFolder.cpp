#include "service/core/DataFolder.h"

#include "data/XmlValueText.h"
#include "platform/OwnerOnlyFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace SchedulerService {

using namespace DataManager::XmlValue;

namespace fs = std::filesystem;

namespace {

const char* const kFolderName = "Larkwheel";
const char* const kMainDatabaseName = "Larkwheel.sqlite";
const char* const kLogDatabaseName = "LarkwheelLog.sqlite";
const char* const kSettingsName = "Settings.xml";

std::string SettingsText(const DataFolder& data) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<configuration>\n  <Database>\n"
                       "    <SqliteMainDatabasePath>";
    AppendEscaped(text, data.mainDatabase);
    text += "</SqliteMainDatabasePath>\n    <SqliteLogDatabasePath>";
    AppendEscaped(text, data.logDatabase);
    text += "</SqliteLogDatabasePath>\n  </Database>\n</configuration>\n";
    return text;
}

} // namespace

std::string DefaultDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && fs::path(dataHome).is_absolute()) {
        return (fs::path(dataHome) / kFolderName).string();
    }
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        throw std::runtime_error(
            "Neither XDG_DATA_HOME nor HOME is set; choose a data folder with --data-dir.");
    }
    return (fs::path(home) / ".local" / "share" / kFolderName).string();
}

DataFolder PrepareDataFolder(const std::string& folder) {
    fs::path path = fs::absolute(folder).lexically_normal();
    if (path.has_filename() == false && path.has_parent_path()) {
        path = path.parent_path(); // no trailing separator
    }
    if (!Platform::CreateOwnerOnlyFolder(path.string())) {
        throw std::runtime_error("Cannot create the data folder '" + path.string() + "'.");
    }
    return DataFolder{path.string(), (path / kMainDatabaseName).string(), (path / kLogDatabaseName).string(),
                      (path / kSettingsName).string()};
}

void WriteSettingsFile(const DataFolder& data) {
    std::string temporary = data.settingsFile + ".new";
    std::error_code ignored;
    fs::remove(temporary, ignored);
    if (!Platform::CreateOwnerOnlyFile(temporary)) {
        throw std::runtime_error("Cannot create '" + temporary + "'.");
    }
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << SettingsText(data);
        out.close();
        if (!out) {
            throw std::runtime_error("Cannot write '" + temporary + "'.");
        }
    }
    std::error_code error;
    fs::rename(temporary, data.settingsFile, error);
    if (error) {
        throw std::runtime_error("Cannot replace '" + data.settingsFile + "': " + error.message());
    }
}

} // namespace SchedulerService
