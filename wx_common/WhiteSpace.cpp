/*
 * A fixed white-space test and a trim built on it.
 */
#include "wx_common/WhiteSpace.h"

bool IsWideWhiteSpace(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::u16string TrimWhiteSpace(std::u16string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    // Both scans stop where they meet, so empty or all-blank text gives an empty string.
    while (begin < end && IsWideWhiteSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && IsWideWhiteSpace(text[end - 1])) {
        --end;
    }
    return std::u16string(text.substr(begin, end - begin));
}
