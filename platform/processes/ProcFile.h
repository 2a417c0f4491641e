#pragma once

#include <string>

namespace Platform {

// The whole text of a file under /proc, such as "/proc/<pid>/stat"; empty when it cannot be read,
// also when its process ends while it is read (the read then fails with ESRCH, which a stream
// would throw for).
std::string ReadProcFile(const std::string& path);

} // namespace Platform
