/*
 * Builds a table of UTF-8 byte positions, one per UTF-16 code unit plus the end, and finds the
 * unit for a byte position by a binary search over it.
 */
#include "app/editor/TextOffsets.h"

#include <algorithm>

TextOffsets::TextOffsets(std::u16string_view text) {
    bytes_.reserve(text.size() + 1);
    int position = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        bytes_.push_back(position);
        char16_t c = text[i];
        bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                    text[i + 1] <= 0xDFFF;
        if (pair) {
            bytes_.push_back(position + 4); // the low half starts where the pair's four bytes end
            position += 4;
            ++i;
            continue;
        }
        position += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    }
    bytes_.push_back(position);
}

size_t TextOffsets::UnitAt(int bytePosition) const {
    // The table never falls, so the last entry at or before the byte is its unit: for "aé"
    // (0,1,3), byte 2 gives unit 1.
    auto after = std::upper_bound(bytes_.begin(), bytes_.end(), bytePosition);
    return static_cast<size_t>(after - bytes_.begin()) - 1;
}
