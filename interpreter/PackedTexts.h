#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Larkwheel {

// The texts of a string array side by side in one block, as a split makes them. A text of a
// million words split into a million values would take a value and a text block per word; kept
// so, the array takes about the characters themselves and one end position per text. The array
// makes its elements from them only when something asks for its elements (Value::Elements); a
// ForEach reads each text where it is. Never changed once made, so arrays and their copies share it.
class PackedTexts {
public:
    // The runs of `text` between characters of `separators`, without the empty ones (String.Split).
    static std::shared_ptr<const PackedTexts> Split(std::u16string_view separators, std::u16string_view text);

    size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::u16string_view operator[](size_t index) const {
        const size_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::u16string_view(characters_).substr(begin, ends_[index] - begin);
    }

private:
    PackedTexts() = default;

    std::u16string characters_;
    // Where each text ends in `characters_`: the next one begins there.
    std::vector<size_t> ends_;
};

} // namespace Larkwheel
