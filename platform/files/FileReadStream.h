#pragma once

#include <istream>
#include <memory>
#include <string>

namespace Platform {

// A seekable binary stream over a regular file, opened as OpenFile opens a reader (see
// platform/files/Files.h): a pipe, a device or a socket is refused at once with
// ERROR_NOT_SUPPORTED instead of waiting for a writer, a folder with ERROR_ACCESS_DENIED. Null,
// with the last error set, when the file cannot be opened. The path is UTF-8.
std::unique_ptr<std::istream> OpenFileReadStream(const std::string& path);

} // namespace Platform
