#pragma once

#include <cstdint>
#include <string>

// The system texts of Win32 error codes, as every failure message of the system shows them.
namespace Larkwheel::Helper {

// The system's text for the code with its trailing "\r\n"; "" for 0 and for a code without text.
std::u16string GetErrorText(uint32_t code);

// GetErrorText of the calling thread's last error.
std::u16string GetLastErrorText();

// Throws Exception with the last error's text when the thread's last error is not 0.
void ThrowLastError();

} // namespace Larkwheel::Helper
