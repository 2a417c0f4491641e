/*
 * Finds the user's documents folder: first the folder the XDG user-dirs file names, then
 * ~/Documents, then the home folder itself.
 */
#include "platform/files/UserFolders.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace Platform {

namespace {

bool IsFolder(const std::string& path) {
    struct stat status {};
    // stat follows links, so a link to a folder counts as a folder.
    return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The folder a line of user-dirs.dirs gives for the name: the line reads NAME="$HOME/Folder" or
// NAME="/absolute/folder" (the only two forms the file allows).
std::string UserDirectory(const std::string& configHome, const std::string& home, const std::string& name) {
    // A missing file yields no lines, so the result is empty.
    std::ifstream file(configHome + "/user-dirs.dirs");
    std::string line;
    const std::string prefix = name + "=\"";
    while (std::getline(file, line)) {
        // The line must be longer than the prefix so that the closing quote is not the opening
        // one; a line of only NAME=" is skipped.
        if (line.compare(0, prefix.size(), prefix) != 0 || line.size() < prefix.size() + 1 ||
            line.back() != '"') {
            continue;
        }
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        if (value.compare(0, 5, "$HOME") == 0) {
            // XDG_DOCUMENTS_DIR="$HOME/Docs" with home /home/u gives /home/u/Docs.
            return home + value.substr(5);
        }
        // An empty or relative value is skipped, and the search goes on with later lines.
        if (!value.empty() && value[0] == '/') {
            return value;
        }
    }
    return "";
}

} // namespace

std::string DocumentsFolder() {
    const std::string home = Environment("HOME");
    if (home.empty()) {
        return "";
    }
    std::string configHome = Environment("XDG_CONFIG_HOME");
    if (configHome.empty()) {
        configHome = home + "/.config";
    }
    std::string named = UserDirectory(configHome, home, "XDG_DOCUMENTS_DIR");
    // A named folder that does not exist is passed over in favour of the fallbacks.
    if (IsFolder(named)) {
        return named;
    }
    std::string documents = home + "/Documents";
    return IsFolder(documents) ? documents : home;
}

} // namespace Platform
