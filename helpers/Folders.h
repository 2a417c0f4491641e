#pragma once

#include <string>
#include <vector>

// Folder searches, existence tests and folder creation. None of them throws; failures are false or
// empty lists, with the thread's last error telling why where said.
namespace Larkwheel::Helper {

// The full paths (folder, separator, name) of every entry that matches the wildcard pattern, files
// and folders alike, "." and ".." included when they match; no recursion. Ordered by name (see
// platform/files/Directories.h). An empty folder argument gives an empty list. Clears the last error.
std::vector<std::u16string> FindFiles(const std::u16string& folder, const std::u16string& pattern);

// The files of a folder, hidden ones included (a link to a folder counts as a file: walks over
// folders never go through a link). Clears the last error.
std::vector<std::u16string> ListFiles(const std::u16string& folder);

// The sub-folders of a folder, without "." and "..". Clears the last error.
std::vector<std::u16string> ListFolders(const std::u16string& folder);

// Whether the path names a file (a folder); a path with wildcards tests its first match, a path
// ending in the separator is never found. Only a true answer clears the last error.
bool FileExists(const std::u16string& path);
bool FolderExists(const std::u16string& path);

// Creates the folder and every missing folder above it; false when the folder exists already
// (ERROR_ALREADY_EXISTS) or cannot be created. A relative path counts from the current folder, a
// single name included. withSecurity is accepted for its callers and has no effect: folders get
// the user's default permissions.
bool CreateFolder(const std::u16string& path, bool withSecurity = false);

} // namespace Larkwheel::Helper
