#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What the invoke wrapper of the built-in functions needs from the helper layer: the
// structured-exception guard, the helper log and the system texts of Win32 error codes.
namespace Larkwheel::Invocation {

// Runs `call` with the thread's structured-exception translator installed, so that a hardware
// fault inside it leaves as Helper::SE_Exception; the previous translator is back afterwards.
void RunGuarded(const std::function<void()>& call);

// Whether the helper log writes trace entries (its level is 0 or less).
bool IsTracing();
void LogTrace(const std::u16string& message);
void LogError(const std::u16string& message);
// An ERROR entry holding the given bytes unchanged (the text of a POCO exception).
void LogErrorBytes(const std::string& message);

std::u16string GetErrorText(uint32_t code);
// Throws Helper::Exception with the last error's text when the thread's last error is not 0.
void ThrowLastError();

} // namespace Larkwheel::Invocation
