#pragma once

#include <cstddef>
#include <limits>
#include <string_view>
#include <type_traits>

namespace Larkwheel::Helper {

// The leading integer of a text as the C runtime's _wtol (int32_t) and _wtoi64 (int64_t) read it,
// without the C locale: white space skipped, an optional sign, the digits 0 to 9 up to the first
// other character, 0 when there are none. A value beyond the range of T is held at its nearest
// limit. Defined in the header: the interpreter reads every integer operand through it.
template <typename T>
T ReadLeadingInteger(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    using U = std::make_unsigned_t<T>;
    const U limit = negative ? U(std::numeric_limits<T>::max()) + 1 : U(std::numeric_limits<T>::max());
    U magnitude = 0;
    bool clamped = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        U digit = text[i] - u'0';
        if (clamped || magnitude > (limit - digit) / 10) {
            clamped = true;
            continue;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (clamped) {
        magnitude = limit;
    }
    return negative ? T(U(0) - magnitude) : T(magnitude);
}

} // namespace Larkwheel::Helper
