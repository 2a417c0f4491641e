#pragma once

#include <string>

// Where the running program and its code live. Paths are UTF-8.
namespace Platform {

// Full path of the running executable, as /proc/self/exe names it. Without /proc (a root or mount
// namespace that lacks it) the path the program was started by, made absolute against the working
// folder of the first call, or else its name found through PATH. "" (and the last error set) when
// none of these leads to it.
std::string GetExecutablePath();

// Full path of the loaded file that holds `address` (the executable for code linked into it);
// "" when no loaded file holds it.
std::string GetModulePathOf(const void* address);

// Whether `path` names the running executable's file (through any link or other spelling).
bool IsRunningExecutable(const std::string& path);

} // namespace Platform
