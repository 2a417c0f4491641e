#include "data/WideNumbers.h"

#include <charconv>
#include <limits>

namespace DataManager {

namespace {

bool IsWhiteSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The optional minus sign and the digits that follow the leading white space, as ASCII text that
// std::from_chars reads; a plus sign is dropped.
std::string LeadingIntegerText(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && IsWhiteSpace(text[i])) {
        ++i;
    }
    std::string digits;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-') {
            digits += '-';
        }
        ++i;
    }
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        digits += static_cast<char>(text[i]);
    }
    return digits;
}

template <typename T>
T ReadClamped(std::u16string_view text) {
    const std::string digits = LeadingIntegerText(text);
    T value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range) {
        return digits[0] == '-' ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    }
    return error == std::errc() ? value : 0;
}

} // namespace

int32_t ReadInt32(std::u16string_view text) {
    return ReadClamped<int32_t>(text);
}

int64_t ReadInt64(std::u16string_view text) {
    return ReadClamped<int64_t>(text);
}

std::u16string Int64ToText(int64_t value) {
    char buffer[24];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::u16string(buffer, end);
}

} // namespace DataManager
