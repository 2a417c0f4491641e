#pragma once

#include <cstddef>
#include <string_view>

namespace Larkwheel {

// Calls `run(start, length)` for every run of `text` between characters of `separators`, in
// text order; empty runs are left out. One pass over the text, which for a long text of words
// (a split's usual input) is most of the split's time: a lone separator, the usual case, is
// looked for with one comparison a character.
template <typename Run>
void ForEachRunBetween(std::u16string_view separators, std::u16string_view text, Run&& run) {
    auto walk = [&](auto isSeparator) {
        size_t start = 0;
        for (size_t at = 0; at < text.size(); ++at) {
            if (isSeparator(text[at])) {
                if (at > start) {
                    run(start, at - start);
                }
                start = at + 1;
            }
        }
        if (text.size() > start) {
            run(start, text.size() - start);
        }
    };
    if (separators.size() == 1) {
        const char16_t separator = separators[0];
        walk([separator](char16_t c) { return c == separator; });
    } else {
        walk([separators](char16_t c) { return separators.find(c) != std::u16string_view::npos; });
    }
}

} // namespace Larkwheel
