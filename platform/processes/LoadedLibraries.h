#pragma once

#include <string>
#include <string_view>

namespace Platform {

// The full path of the shared library with that file name ("libssl.so.3") that the running
// program has loaded, as the dynamic loader found it; "" when no library of that name is loaded.
std::string LoadedLibraryPath(std::string_view fileName);

} // namespace Platform
