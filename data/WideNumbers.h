#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Numbers in the column texts of row objects, read and written without the C locale.
namespace DataManager {

// The leading integer of a text as the C runtime's _wtol reads it: white space skipped, an optional
// sign, the digits up to the first other character, 0 when there are none. A value beyond the
// 32-bit range is held at its nearest limit (the runtime's long is 32 bits wide).
int32_t ReadInt32(std::u16string_view text);

// The same reading for _wtoi64, held at the limits of the 64-bit range.
int64_t ReadInt64(std::u16string_view text);

// Signed decimal text, no grouping.
std::u16string Int64ToText(int64_t value);

} // namespace DataManager
