#pragma once

#include <string>

// Text operations on paths. The separator is the platform's "/"; the operations keep the names
// they have always had ("Backslash" means the separator). Each works on the last occurrence of its
// character; none looks at the file system or normalises anything.
namespace Larkwheel::Helper {

constexpr char16_t kPathSeparator = u'/';

// "" stays ""; a path ending in the separator is unchanged; otherwise one is appended.
std::u16string AddTrailingBackslash(const std::u16string& path);
// Removes one final separator.
std::u16string RemoveTrailingBackslash(const std::u16string& path);
// The text before the last separator; "" when there is none.
std::u16string GetFolderPath(const std::u16string& path);
// The text after the last separator; "" when there is none.
std::u16string GetPathTail(const std::u16string& path);
// The text after the last separator; the whole path when there is none or it is the last character.
std::u16string GetFileName(const std::u16string& path);
// The text from the last "." on, the dot included (even when that dot is in a folder name); "" without one.
std::u16string GetExtension(const std::u16string& path);
// GetFolderPath of the path without one final separator.
std::u16string GetParentFolder(const std::u16string& path);

// How a path ends, its final separators aside: in a "." or ".." entry below a folder, as listings
// give them ("dir/.", "dir/../"), as a bare "." or ".." ("./" too), or in a name.
enum class DotEnding { Name, Bare, BelowFolder };
DotEnding GetDotEnding(const std::u16string& path);

// Whether a text is one name within a folder: no separator in it, and neither "." nor "..".
bool IsSingleName(const std::u16string& name);

} // namespace Larkwheel::Helper

// The global-namespace layer uses two of them under its own namespace.
namespace Helper {
using Larkwheel::Helper::AddTrailingBackslash;
using Larkwheel::Helper::GetFileName;
} // namespace Helper
