#pragma once

#include <string_view>

namespace Platform {

// Matches a file name against a directory-search pattern as the original's searches do: "*" matches
// any run of characters, "?" exactly one; a pattern ending in ".*" also matches a name without any
// ".", so "*.*" matches every name, and a pattern ending in "." matches names without a ".".
// Names and patterns are UTF-8 and compared exactly (case-sensitively, as the file system names are).
bool MatchesWildcard(std::string_view name, std::string_view pattern);

// Whether the text holds "*" or "?".
bool HasWildcards(std::string_view text);

} // namespace Platform
