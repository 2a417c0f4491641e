#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// The POSIX shared-memory name of a named kernel object: "/larkwheel.<uid>.<name>". The session
// prefixes "Global\" and "Local\" are dropped, so both namespaces meet in one per-user namespace;
// '\', '/' and '%' in the rest are written as %5C, %2F and %25, so distinct names stay distinct.
// The name is UTF-8. No result, with the last error set, when the name is empty after its prefix
// (kErrorInvalidName) or too long for a file name (kErrorFilenameExcedRange).
std::optional<std::string> SharedObjectName(std::string_view name);

} // namespace Platform
