#pragma once

#include <string>

namespace Platform {

// The path made absolute against the current folder (a child that changes its folder before it
// starts needs absolute paths, and a message names a file wherever it is read).
std::string AbsolutePath(const std::string& path);

} // namespace Platform
