#pragma once

#include <string>

// The original's read-only attribute and its sharing rule for writers, as several file operations
// check them. Paths are UTF-8.
namespace Platform {

// A file whose owner may not write it counts as read-only: opening it for writing, copying onto it
// and deleting it are refused with ERROR_ACCESS_DENIED, for every user alike (root included), as
// the read-only attribute refuses them. `mode` is a file mode as stat reports it.
bool IsReadOnlyMode(unsigned mode);

// Whether a handle opened for writing (FileAccess::ReadWriteSharingRead) holds the file, in this or
// any other process. Such a holder lets others only read, so renames, deletes, copies from and onto
// the file are refused with ERROR_SHARING_VIOLATION meanwhile. A link is never held.
bool IsHeldByWriter(const std::string& path);

} // namespace Platform
