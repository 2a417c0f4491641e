#pragma once

#include <string>

// Deletion of files and folders with the original's results and error codes. Paths are UTF-8.
namespace Platform {

// Deletes a file; a link is deleted itself, never what it points to. A folder or a read-only file
// is refused with ERROR_ACCESS_DENIED, a file held by a writer with ERROR_SHARING_VIOLATION.
bool DeleteFile(const std::string& path);

// Removes an empty folder; a link to a folder is removed itself. A folder that still holds
// entries gives ERROR_DIR_NOT_EMPTY, a read-only folder ERROR_ACCESS_DENIED, a file or a link to a
// file ERROR_DIRECTORY.
bool RemoveDirectory(const std::string& path);

} // namespace Platform
