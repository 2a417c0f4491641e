#pragma once

#include <string>
#include <vector>

// Folder searches and folder creation with the original's results and error codes. Paths are UTF-8.
namespace Platform {

struct DirectoryEntry {
    std::string name;
    bool isDirectory = false;
};

// A directory search: `searchPath` is a folder, "/" and a pattern (platform/files/Wildcard.h); without a
// "/" the folder is the current one. A pattern with wildcards lists the matching entries of the
// folder, "." and ".." included when they match, "." and ".." first and then ordered by name with
// ASCII letters compared regardless of case, as the original's file system returns them. In such a
// listing a symbolic link is never a folder, so a walk over the folders never goes through one.
// A pattern without wildcards looks that one name up, following a link it names.
// Answers false when nothing matches, with ERROR_FILE_NOT_FOUND, or ERROR_PATH_NOT_FOUND when the
// folder is missing (other failures: their own codes).
bool FindEntries(const std::string& searchPath, std::vector<DirectoryEntry>& entries);

// Creates one folder; ERROR_ALREADY_EXISTS when the name is taken, ERROR_PATH_NOT_FOUND when the
// parent folder is missing.
bool CreateDirectory(const std::string& path);

} // namespace Platform
