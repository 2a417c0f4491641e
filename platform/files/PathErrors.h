#pragma once

#include <string>

namespace Platform {

// Sets the last error from errno after a call on `path` failed. A missing name becomes
// ERROR_FILE_NOT_FOUND when its folder exists and ERROR_PATH_NOT_FOUND when the folder is missing
// too, as the original tells the two apart.
void SetLastErrorForPath(const std::string& path);

// The folder part of a path: "." for a bare name, "/" for a name right below the root.
std::string FolderOfPath(const std::string& path);

} // namespace Platform
