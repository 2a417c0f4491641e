#pragma once

#include <cstdint>
#include <string>

namespace Larkwheel::Helper {

// The size of a file in bytes; 0 for a folder and when the file cannot be examined.
uint64_t GetFileSize(const std::u16string& path);

// The last write time of a file in whole seconds since 1970 (UTC); 0 when it cannot be examined.
int64_t GetLastModifiedTime(const std::u16string& path);

} // namespace Larkwheel::Helper
