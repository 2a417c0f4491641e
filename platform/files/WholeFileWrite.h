#pragma once

#include <cstddef>
#include <string>

namespace Platform {

// Writes `size` bytes as the whole new content of the file at `path`, creating it when missing; a
// link is followed to its file. The refusals are OpenFile's for a writer that opens or creates (a
// folder or a read-only file: ERROR_ACCESS_DENIED; a file held by another writer:
// ERROR_SHARING_VIOLATION), and other writers are refused while this one runs.
// Existing content is replaced in one step (ReplacementFile) by a file with the same permissions
// and, where the caller may set it, the same owner, so a write that fails leaves the old content
// whole (an empty file stays empty); a new file gets its content the same way and is removed
// again when the write fails; a device or a pipe is written to directly. Only
// where the file's folder refuses new entries is the file rewritten in place, once the space for
// the new content is reserved (RewriteWithReservedSpace; where it cannot be, the write fails and
// the file stays as it was).
// A success leaves the last error 0.
bool WriteWholeFile(const std::string& path, const void* data, size_t size);

} // namespace Platform
