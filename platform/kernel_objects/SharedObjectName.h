#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// The file name of a named kernel object in the user's folder of kernel objects
// (KernelObjectFolder.h). The session prefixes "Global\" and "Local\" are dropped, so both
// namespaces meet in one per-user namespace; '\', '/', '%' and NUL in the rest are written as %5C,
// %2F, %25 and %00, and a leading '.' as %2E (no name is "." or ".."), so distinct names stay
// distinct. The name is UTF-8. No result, with the last error set, when the name is empty after its
// prefix (kErrorInvalidName) or too long for a file name (kErrorFilenameExcedRange).
std::optional<std::string> SharedObjectName(std::string_view name);

} // namespace Platform
