#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace Larkwheel {

// Case-folding copies through which every case-insensitive name of the language is compared
// (namespaces, functions, classes, properties, keywords, named constants). They fold the ASCII
// letters only, whatever the process locale, and never change the length.
std::u16string ToLowerCopy(std::u16string_view text);
std::u16string ToUpperCopy(std::u16string_view text);

inline char16_t ToLowerAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}
inline char16_t ToUpperAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

// Exact equality of two texts as one block compare: the library's comparison of 16-bit texts goes
// unit by unit, and comparisons of values and type names run on every step of a loop.
inline bool SameText(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

} // namespace Larkwheel

namespace Larkwheel {

// Replaces every occurrence of `search` in `input`, compared with ASCII letters folded, by
// `replacement`, scanning left to right; matches never overlap and replacements are not rescanned.
std::u16string ReplaceAllNoCase(std::u16string_view input, std::u16string_view search,
                                std::u16string_view replacement);

} // namespace Larkwheel
