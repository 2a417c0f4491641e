#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Platform {

// The bytes an unprivileged writer can still use on the file system that holds `path`; nothing
// when it cannot be told.
std::optional<std::uint64_t> FreeSpace(const std::string& path);

// Makes `path` an owner-only file of `size` bytes whose blocks are allocated (fallocate(2), mode 0),
// so that removing it later gives that much room back to a full disk. A file already of that size
// is left as it is. False with the last error set (a full disk: ERROR_DISK_FULL); a file only
// partly allocated is removed again.
bool KeepSpaceReserve(const std::string& path, std::uint64_t size);

} // namespace Platform
