/*
 * Makes case-folded copies of texts one UTF-16 unit at a time, and replaces matches while ignoring
 * ASCII case.
 */
#include "interpreter/TextCase.h"

namespace Larkwheel {

std::u16string ToLowerCopy(std::u16string_view text) {
    std::u16string result(text);
    for (char16_t& c : result) {
        c = ToLowerAscii(c);
    }
    return result;
}

std::u16string ToUpperCopy(std::u16string_view text) {
    std::u16string result(text);
    for (char16_t& c : result) {
        c = ToUpperAscii(c);
    }
    return result;
}

} // namespace Larkwheel

namespace Larkwheel {

std::u16string ReplaceAllNoCase(std::u16string_view input, std::u16string_view search,
                                std::u16string_view replacement) {
    if (search.empty()) {
        return std::u16string(input);
    }
    // Folds both sides to upper case; the loop bound keeps at + i inside input.
    auto matchesAt = [&](size_t at) {
        for (size_t i = 0; i < search.size(); ++i) {
            if (ToUpperAscii(input[at + i]) != ToUpperAscii(search[i])) {
                return false;
            }
        }
        return true;
    };
    std::u16string result;
    size_t copied = 0;
    // The scan jumps past each match, so "xxx" with search "xx" and replacement "y" gives "yx".
    for (size_t at = 0; at + search.size() <= input.size();) {
        if (matchesAt(at)) {
            result.append(input.substr(copied, at - copied));
            result.append(replacement);
            at += search.size();
            copied = at;
        } else {
            ++at;
        }
    }
    // Copies the tail after the last match, or the whole input when nothing matched.
    result.append(input.substr(copied));
    return result;
}

} // namespace Larkwheel
