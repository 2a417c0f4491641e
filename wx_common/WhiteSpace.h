#pragma once

#include <string>
#include <string_view>

// Whether the character is white space as the C library's wide test knows it: the ASCII blanks
// and line breaks and the Unicode space separators. Fixed here rather than asked of the C library,
// whose answer would follow the locale that GTK sets.
bool IsWideWhiteSpace(char16_t c);
// The text without white space at either end.
std::u16string TrimWhiteSpace(std::u16string_view text);
