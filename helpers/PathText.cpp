/*
 * Splits and tests path text by searching for the last separator or dot, without touching the file
 * system. Two private tests, a final separator and a "." or ".." entry, are shared by the public
 * functions, and GetParentFolder chains two of them.
 */
#include "helpers/PathText.h"

namespace Larkwheel::Helper {

namespace {
bool EndsWithSeparator(const std::u16string& path) {
    return !path.empty() && path.back() == kPathSeparator;
}

bool IsDotEntry(const std::u16string& name) {
    return name == u"." || name == u"..";
}
} // namespace

std::u16string AddTrailingBackslash(const std::u16string& path) {
    // An empty path stays empty rather than becoming the root "/".
    return path.empty() || EndsWithSeparator(path) ? path : path + kPathSeparator;
}

std::u16string RemoveTrailingBackslash(const std::u16string& path) {
    return EndsWithSeparator(path) ? path.substr(0, path.size() - 1) : path;
}

std::u16string GetFolderPath(const std::u16string& path) {
    size_t separator = path.rfind(kPathSeparator);
    return separator == std::u16string::npos ? std::u16string() : path.substr(0, separator);
}

std::u16string GetPathTail(const std::u16string& path) {
    size_t separator = path.rfind(kPathSeparator);
    return separator == std::u16string::npos ? std::u16string() : path.substr(separator + 1);
}

std::u16string GetFileName(const std::u16string& path) {
    size_t separator = path.rfind(kPathSeparator);
    // A path ending in the separator, such as "dir/", answers itself whole rather than "".
    if (separator == std::u16string::npos || separator + 1 == path.size()) {
        return path;
    }
    return path.substr(separator + 1);
}

std::u16string GetExtension(const std::u16string& path) {
    size_t dot = path.rfind(u'.');
    return dot == std::u16string::npos ? std::u16string() : path.substr(dot);
}

std::u16string GetParentFolder(const std::u16string& path) {
    return GetFolderPath(RemoveTrailingBackslash(path));
}

DotEnding GetDotEnding(const std::u16string& path) {
    // Trailing separators are skipped, so for "dir/../" end points at the second dot.
    size_t end = path.find_last_not_of(kPathSeparator);
    if (end == std::u16string::npos) {
        return DotEnding::Name; // "" or the root
    }
    // Searching back from end finds the separator before the last entry: "dir/.." gives separator
    // 3, start 4 and the entry "..".
    size_t separator = path.rfind(kPathSeparator, end);
    size_t start = separator == std::u16string::npos ? 0 : separator + 1;
    if (!IsDotEntry(path.substr(start, end + 1 - start))) {
        return DotEnding::Name;
    }
    // With no separator before the entry, the path is just "." or ".." plus any trailing
    // separators, so "./" is Bare.
    return separator == std::u16string::npos ? DotEnding::Bare : DotEnding::BelowFolder;
}

bool IsSingleName(const std::u16string& name) {
    return name.find(kPathSeparator) == std::u16string::npos && !IsDotEntry(name);
}

} // namespace Larkwheel::Helper
