#include "helpers/Folders.h"

#include "helpers/PathText.h"
#include "helpers/TextConversion.h"
#include "platform/files/Directories.h"
#include "platform/system/LastError.h"

namespace Larkwheel::Helper {

namespace {

constexpr char16_t kEveryEntry[] = u"*.*";

bool IsDotEntry(const std::string& name) {
    return name == "." || name == "..";
}

// The search, keeping the entries `keep` accepts, as full paths.
template <class Keep>
std::vector<std::u16string> Search(const std::u16string& folder, const std::u16string& pattern, Keep keep) {
    std::vector<std::u16string> paths;
    if (folder.empty()) {
        return paths;
    }
    std::u16string base = AddTrailingBackslash(folder);
    std::vector<Platform::DirectoryEntry> entries;
    if (Platform::FindEntries(WideToUtf8(base + pattern), entries)) {
        for (const auto& entry : entries) {
            if (keep(entry)) {
                paths.push_back(base + Utf8ToWide(entry.name));
            }
        }
    }
    Platform::SetLastError(Platform::kErrorSuccess);
    return paths;
}

// Whether a search for the path itself finds a folder (a file); only a true answer clears the last error.
bool IsEntryOfKind(const std::u16string& path, bool directory) {
    if (path.empty()) {
        return false;
    }
    std::vector<Platform::DirectoryEntry> entries;
    if (!Platform::FindEntries(WideToUtf8(path), entries) || entries.front().isDirectory != directory) {
        return false;
    }
    Platform::SetLastError(Platform::kErrorSuccess);
    return true;
}

} // namespace

std::vector<std::u16string> FindFiles(const std::u16string& folder, const std::u16string& pattern) {
    return Search(folder, pattern, [](const Platform::DirectoryEntry&) { return true; });
}

std::vector<std::u16string> ListFiles(const std::u16string& folder) {
    return Search(folder, kEveryEntry,
                  [](const Platform::DirectoryEntry& entry) { return !entry.isDirectory; });
}

std::vector<std::u16string> ListFolders(const std::u16string& folder) {
    return Search(folder, kEveryEntry, [](const Platform::DirectoryEntry& entry) {
        return entry.isDirectory && !IsDotEntry(entry.name);
    });
}

bool FileExists(const std::u16string& path) {
    return IsEntryOfKind(path, false);
}

bool FolderExists(const std::u16string& path) {
    return IsEntryOfKind(path, true);
}

bool CreateFolder(const std::u16string& path, bool withSecurity) {
    std::u16string parent = GetParentFolder(path);
    if (parent.empty()) {
        // A name right below the root ("/name") has the root as its parent, and a relative single
        // name the current folder: both exist. The root itself and the empty path fail as the
        // system fails them (already exists, path not found): never true for nothing made.
        return Platform::CreateDirectory(WideToUtf8(path));
    }
    if (!FolderExists(parent) && !CreateFolder(parent, withSecurity)) {
        return false;
    }
    return Platform::CreateDirectory(WideToUtf8(path));
}

} // namespace Larkwheel::Helper
