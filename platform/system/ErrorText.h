#pragma once

#include <cstdint>
#include <string_view>

namespace Platform {

// The English system text of a Win32 error code, exactly as the original platform words it,
// trailing "\r\n" included; "" for a code that has no text.
std::u16string_view SystemErrorText(uint32_t code);

} // namespace Platform
