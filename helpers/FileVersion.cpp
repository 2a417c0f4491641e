/*
 * Gives the build's compile-time version only for a path that is the running executable, and zeros
 * for any other path. It also formats a version as dotted decimal.
 */
#include "helpers/FileVersion.h"

#include "helpers/TextConversion.h"
#include "platform/Version.h"
#include "platform/processes/ModulePaths.h"

#include <charconv>

namespace Larkwheel::Helper {

FileVersion GetFileVersion(const std::u16string& path) {
    // An empty path returns zeros before the platform is asked.
    if (path.empty() || !Platform::IsRunningExecutable(WideToUtf8(path))) {
        return {};
    }
    return {Platform::kVersionMajor, Platform::kVersionMinor, Platform::kVersionBuild,
            Platform::kVersionRevision};
}

std::u16string FileVersionToText(const FileVersion& version) {
    std::u16string text;
    for (uint32_t part : {version.major, version.minor, version.build, version.revision}) {
        char digits[16];
        // A uint32_t needs at most 10 digits, so 16 characters always suffice for to_chars.
        auto end = std::to_chars(digits, digits + sizeof digits, part).ptr;
        if (!text.empty()) {
            text += u'.';
        }
        text.append(digits, end);
    }
    return text;
}

} // namespace Larkwheel::Helper
