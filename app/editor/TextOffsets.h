#pragma once

#include <string_view>
#include <vector>

// The editor control counts positions in bytes of UTF-8; the script's entities count UTF-16 code
// units. The byte position of every code unit of a text (and of its end) maps one to the other.
class TextOffsets {
public:
    explicit TextOffsets(std::u16string_view text);

    // The byte position where the code unit at `unit` starts (unit == length: the text's end).
    int BytePosition(size_t unit) const { return bytes_[unit < bytes_.size() ? unit : bytes_.size() - 1]; }
    // The code unit that starts at or covers the byte position.
    size_t UnitAt(int bytePosition) const;
    size_t Units() const { return bytes_.size() - 1; }

private:
    std::vector<int> bytes_;
};
