/*
 * Works out the instance's places of publication and writes, removes or reads the same small file
 * in each, so publisher and reader agree on one list. PlacesOf gives the kernel objects' folder
 * first and the runtime folder second, and each public function walks that list in order.
 */
#include "data/PublishedDataFolder.h"

#include "helpers/TextConversion.h"
#include "platform/files/PublishedFile.h"
#include "platform/kernel_objects/KernelObjectFolder.h"

#include <cstdlib>
#include <filesystem>

namespace Scheduler {

namespace fs = std::filesystem;

namespace {

// One place of publication: a folder and the file's name in it.
struct Place {
    std::string folder;
    std::string name;
};

// The instance name as a file name: characters that could leave the folder or confuse a shell
// become "_".
std::string FileNamePart(std::u16string_view instance) {
    // The replacement works on UTF-8 bytes: "a/b" becomes "a_b", and "é", which is two bytes,
    // becomes "__".
    std::string name = WideToUtf8(instance);
    for (char& c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_';
        if (!plain) {
            c = '_';
        }
    }
    return name;
}

std::vector<Place> PlacesOf(std::u16string_view instance) {
    const std::string name =
        (instance.empty() ? std::string("scheduler") : "scheduler-" + FileNamePart(instance)) + ".datafolder";
    std::vector<Place> places;
    // There is no entry when the kernel objects' folder is unknown (an empty path).
    if (std::string objects = Platform::KernelObjectFolderPath(); !objects.empty()) {
        places.push_back({objects, "." + name});
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An unset or relative $XDG_RUNTIME_DIR leaves the runtime place out.
    if (runtime != nullptr && fs::path(runtime).is_absolute()) {
        places.push_back({(fs::path(runtime) / "larkwheel").string(), name});
    }
    return places;
}

} // namespace

std::vector<std::string> PublishedDataFolderFiles(std::u16string_view instance) {
    std::vector<std::string> files;
    for (const Place& place : PlacesOf(instance)) {
        files.push_back((fs::path(place.folder) / place.name).string());
    }
    return files;
}

bool PublishDataFolder(std::u16string_view instance, const std::string& folder) {
    bool published = false;
    for (const Place& place : PlacesOf(instance)) {
        // |= is used instead of || so that every place is written, even after one succeeds.
        published |= Platform::PublishFile(place.folder, place.name, folder);
    }
    return published;
}

void WithdrawDataFolder(std::u16string_view instance) {
    for (const Place& place : PlacesOf(instance)) {
        Platform::RemovePublishedFile(place.folder, place.name);
    }
}

std::optional<std::string> ReadPublishedDataFolder(std::u16string_view instance) {
    for (const Place& place : PlacesOf(instance)) {
        std::string folder;
        // The first place holding a non-empty absolute path wins; an empty, relative or unreadable
        // one falls through to the next place.
        if (Platform::ReadPublishedFile(place.folder, place.name, folder) && !folder.empty() &&
            fs::path(folder).is_absolute()) {
            return folder;
        }
    }
    return std::nullopt;
}

} // namespace Scheduler
