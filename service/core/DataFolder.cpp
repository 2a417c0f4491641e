#include "service/core/DataFolder.h"

#include "data/XmlValueText.h"
#include "helpers/TextConversion.h"
#include "platform/files/Files.h"
#include "platform/files/OwnerOnlyFile.h"
#include "platform/files/ReplacementFile.h"
#include "platform/files/SpaceReserve.h"
#include "platform/kernel_objects/ExclusiveFileLock.h"
#include "platform/system/ErrorText.h"
#include "platform/system/LastError.h"
#include "service/core/OwnerOnlyRefusal.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace SchedulerService {

using namespace DataManager::XmlValue;

namespace fs = std::filesystem;

namespace {

const char* const kFolderName = "Larkwheel";
const char* const kMainDatabaseName = "Larkwheel.sqlite";
const char* const kLogDatabaseName = "LarkwheelLog.sqlite";
const char* const kSettingsName = "Settings.xml";
const char* const kReserveName = "Larkwheel.reserve";
// Enough for both databases' shared-memory indexes and a few log entries in their write-ahead logs.
constexpr std::uint64_t kReserveBytes = 1024 * 1024;
// Where earlier versions wrote the new settings first; a full disk could leave it behind.
const char* const kEarlierTemporarySuffix = ".new";

std::string SettingsText(const DataFolder& data) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<configuration>\n  <Database>\n"
                       "    <SqliteMainDatabasePath>";
    AppendEscaped(text, data.mainDatabase);
    text += "</SqliteMainDatabasePath>\n    <SqliteLogDatabasePath>";
    AppendEscaped(text, data.logDatabase);
    text += "</SqliteLogDatabasePath>\n  </Database>\n</configuration>\n";
    return text;
}

// Whether the owner-only file holds exactly `text` (false when it cannot be read).
bool HoldsExactly(const std::string& path, const std::string& text) {
    std::string content;
    return Platform::ReadOwnerOnlyFile(path, content, text.size()) && content == text;
}

// Removes the entry at `path`, a link itself rather than what it points to; whether one was removed.
bool RemoveEntry(const std::string& path) {
    std::error_code failure;
    return fs::remove(path, failure);
}

// Whether anything is at `path`, a link not followed; also when it cannot be looked at, so that the
// checks that follow name what is wrong with it.
bool EntryIsThere(const std::string& path) {
    std::error_code failure;
    return fs::symlink_status(path, failure).type() != fs::file_type::not_found;
}

// Puts a file holding `text` in the place of `path`, on the disk before the rename so that a crash
// leaves the old file or the new one. The new file is removed unless committed, so a failure at any
// step leaves nothing behind. False with the last error set.
bool WriteReplacement(const std::string& path, const std::string& text) {
    Platform::ReplacementFile replacement;
    size_t done = 0;
    if (!replacement.Create(path) ||
        !Platform::WriteFile(replacement.Handle(), text.data(), text.size(), done) ||
        !Platform::FlushFileBuffers(replacement.Handle())) {
        return false;
    }
    return replacement.Commit(true);
}

std::string LastErrorText() {
    std::string text =
        Larkwheel::Helper::WideToUtf8(std::u16string(Platform::SystemErrorText(Platform::GetLastError())));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
        text.pop_back();
    }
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
    fs::path given = fs::absolute(folder).lexically_normal();
    if (given.has_filename() == false && given.has_parent_path()) {
        given = given.parent_path(); // no trailing separator
    }
    // Nothing is made through a link another account chose.
    if (std::string refusal = LinkedPathRefusal("The data folder", given.string()); !refusal.empty()) {
        throw std::runtime_error(refusal);
    }
    // Nor in a folder another account may change, where what is made could be replaced.
    if (std::string refusal = FoldersToMakeInRefusal("The data folder", given.string()); !refusal.empty()) {
        throw std::runtime_error(refusal);
    }
    if (!Platform::CreateOwnerOnlyFolder(given.string())) {
        throw std::runtime_error("Cannot create the data folder '" + given.string() +
                                 "': " + LastErrorText() + ".");
    }
    // Resolved once, and used only so from here on: the folder the checks pass is the one served,
    // whatever links on the way (a home in a linked folder of homes, say) change meanwhile.
    std::error_code failure;
    const fs::path path = fs::canonical(given, failure);
    if (failure) {
        throw std::runtime_error("Cannot resolve the data folder '" + given.string() +
                                 "': " + failure.message() + ".");
    }
    if (std::string refusal = OwnerOnlyFolderTreeRefusal("The data folder", path.string());
        !refusal.empty()) {
        throw std::runtime_error(refusal);
    }
    return DataFolder{path.string(), (path / kMainDatabaseName).string(), (path / kLogDatabaseName).string(),
                      (path / kSettingsName).string(), (path / kReserveName).string()};
}

std::unique_ptr<Platform::ExclusiveFileLock> LockDataFolder(const DataFolder& data) {
    // The folder itself, not a file in it: removing a file cannot let a second service in.
    std::unique_ptr<Platform::ExclusiveFileLock> lock =
        Platform::ExclusiveFileLock::TryTakeFolder(data.folder);
    if (lock) {
        return lock;
    }
    if (Platform::GetLastError() == Platform::kErrorLockViolation) {
        throw std::runtime_error("Another scheduler service already uses the data folder '" + data.folder +
                                 "'; only one service may use a data folder, so this one does not start.");
    }
    std::string refusal = OwnerOnlyFolderRefusal("The data folder", data.folder);
    throw std::runtime_error(refusal.empty() ? "Cannot lock the data folder '" + data.folder +
                                                   "': " + LastErrorText() + "."
                                             : refusal);
}

std::string UpdateSettingsFile(const DataFolder& data) {
    const std::string text = SettingsText(data);
    RemoveEntry(data.settingsFile + kEarlierTemporarySuffix);
    if (EntryIsThere(data.settingsFile)) {
        if (std::string refusal = OwnerOnlyFileRefusal("The settings file", data.settingsFile);
            !refusal.empty()) {
            throw std::runtime_error(refusal);
        }
        if (HoldsExactly(data.settingsFile, text)) {
            return {};
        }
    }
    if (!WriteReplacement(data.settingsFile, text)) {
        return "Cannot rewrite '" + data.settingsFile + "' (" + LastErrorText() + "); the old file stays.";
    }
    return {};
}

std::string SettleSpaceReserve(const DataFolder& data) {
    const std::optional<std::uint64_t> free = Platform::FreeSpace(data.folder);
    if (!free) {
        return {};
    }
    if (*free < kReserveBytes) {
        const bool gaveBack = RemoveEntry(data.reserveFile);
        return "The disk of the data folder '" + data.folder + "' is full (" + std::to_string(*free / 1024) +
               " KiB free): the service " + (gaveBack ? "gave back the room it kept there and " : "") +
               "serves what is stored; changes fail " + (gaveBack ? "once that room is used, " : "") +
               "until space is freed on the disk.";
    }
    if (std::string failure; !KeepRoomAside(data, failure)) {
        std::error_code ignored;
        if (failure.empty() &&
            !std::filesystem::is_regular_file(std::filesystem::symlink_status(data.reserveFile, ignored))) {
            // Too little room to keep any aside: said once, at start, with what it means.
            failure = "The disk of the data folder '" + data.folder + "' has " +
                      std::to_string(*free / 1024) + " KiB free, too little to keep " +
                      std::to_string(kReserveBytes / 1024) +
                      " KiB aside for a full disk; the room is kept aside once the disk has " +
                      std::to_string(2 * kReserveBytes / 1024) +
                      " KiB free. Should the disk fill before, a change may be refused, and an abort of a "
                      "run ends the run all the same, its end recorded once there is room.";
        }
        if (!failure.empty()) {
            std::cerr << "larkwheel-scheduler: " << failure << std::endl;
        }
    }
    return {};
}

bool KeepRoomAside(const DataFolder& data, std::string& failure) {
    failure.clear();
    const std::optional<std::uint64_t> free = Platform::FreeSpace(data.folder);
    if (!free || *free < 2 * kReserveBytes) {
        return false;
    }
    if (!Platform::KeepSpaceReserve(data.reserveFile, kReserveBytes)) {
        failure = "Cannot keep room aside in '" + data.reserveFile + "': " + LastErrorText() + ".";
        return false;
    }
    return true;
}

} // namespace SchedulerService
