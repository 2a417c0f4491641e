/*
 * Copies the text one character at a time and writes each single quote twice, so "it's" becomes
 * "it''s".
 */
#include "data/EscapeSql.h"

namespace DataManager {

std::u16string EscapeSql(std::u16string_view text) {
    std::u16string escaped;
    escaped.reserve(text.size());
    for (char16_t c : text) {
        escaped += c;
        if (c == u'\'') {
            escaped += u'\'';
        }
    }
    return escaped;
}

} // namespace DataManager
