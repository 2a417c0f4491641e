#pragma once

#include <string>

// Where the running program lives.
namespace Larkwheel::Helper {

// Any address inside a loaded program or library names it; null names the running executable.
using ModuleHandle = const void*;

// The folder of the running executable with its final separator; "" when it cannot be found.
std::u16string GetModuleFolder();

// The full file name of a module; "" when it cannot be found.
std::u16string GetModuleFileName(ModuleHandle module = nullptr);

// The full file name of the module that holds the helper code (the executable itself in both
// programs); the executable's when that cannot be found.
std::u16string GetCodeModuleFileName();

} // namespace Larkwheel::Helper
