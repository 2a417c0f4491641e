#pragma once

#include <string>

// Where the running program and its code live. Paths are UTF-8.
namespace Platform {

// Full path of the running executable; "" (and the last error set) when it cannot be read.
std::string GetExecutablePath();

// Full path of the loaded file that holds `address` (the executable for code linked into it);
// "" when no loaded file holds it.
std::string GetModulePathOf(const void* address);

// Whether `path` names the running executable's file (through any link or other spelling).
bool IsRunningExecutable(const std::string& path);

} // namespace Platform
