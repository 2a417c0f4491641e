/*
 * Formats with std::to_chars, which ignores the locale, and widens each ASCII character.
 */
#include "data/WideNumbers.h"

#include <charconv>

namespace DataManager {

std::u16string Int64ToText(int64_t value) {
    // The longest int64, "-9223372036854775808", is 20 characters and fits in 24.
    char buffer[24];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::u16string(buffer, end);
}

} // namespace DataManager
