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
