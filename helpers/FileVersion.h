#pragma once

#include <cstdint>
#include <string>

namespace Larkwheel::Helper {

// The version of a program file; all four are 0 for a file that carries no version.
struct FileVersion {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
    uint32_t revision = 0;
};

// The programs of this project carry the version they were built with; any other file carries none.
FileVersion GetFileVersion(const std::u16string& path);

// "major.minor.build.revision" in decimal.
std::u16string FileVersionToText(const FileVersion& version);

} // namespace Larkwheel::Helper
