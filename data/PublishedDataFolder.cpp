#include "data/PublishedDataFolder.h"

#include "helpers/TextConversion.h"
#include "platform/OwnerOnlyFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Scheduler {

namespace fs = std::filesystem;

namespace {

fs::path RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || !fs::path(runtime).is_absolute()) {
        return {};
    }
    return fs::path(runtime) / "larkwheel";
}

// The instance name as a file name: characters that could leave the folder or confuse a shell
// become "_".
std::string FileNamePart(std::u16string_view instance) {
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

} // namespace

std::string PublishedDataFolderFile(std::u16string_view instance) {
    fs::path folder = RuntimeFolder();
    if (folder.empty()) {
        return {};
    }
    std::string name = instance.empty() ? "scheduler" : "scheduler-" + FileNamePart(instance);
    return (folder / (name + ".datafolder")).string();
}

bool PublishDataFolder(std::u16string_view instance, const std::string& folder) {
    std::string file = PublishedDataFolderFile(instance);
    if (file.empty() || !Platform::CreateOwnerOnlyFolder(fs::path(file).parent_path().string())) {
        return false;
    }
    std::string temporary = file + ".new";
    std::error_code ignored;
    fs::remove(temporary, ignored);
    if (!Platform::CreateOwnerOnlyFile(temporary)) {
        return false;
    }
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << folder;
        if (!out.flush()) {
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, file, error); // a reader sees the old file or the new one, never half
    return !error;
}

void WithdrawDataFolder(std::u16string_view instance) {
    std::string file = PublishedDataFolderFile(instance);
    std::error_code ignored;
    if (!file.empty()) {
        fs::remove(file, ignored);
    }
}

std::optional<std::string> ReadPublishedDataFolder(std::u16string_view instance) {
    std::string file = PublishedDataFolderFile(instance);
    if (file.empty()) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string folder((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (folder.empty() || !fs::path(folder).is_absolute()) {
        return std::nullopt;
    }
    return folder;
}

} // namespace Scheduler
