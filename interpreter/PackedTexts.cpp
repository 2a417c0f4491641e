/*
 * Builds a PackedTexts in two passes over the same runs. The first counts the runs and their
 * characters, and the second appends each run and records where it ends, so neither buffer grows
 * again.
 */
#include "interpreter/PackedTexts.h"

#include "interpreter/SeparatedRuns.h"

namespace Larkwheel {

std::shared_ptr<const PackedTexts> PackedTexts::Split(std::u16string_view separators,
                                                      std::u16string_view text) {
    // Counted first, so that each list is made once at its size.
    size_t count = 0;
    size_t characters = 0;
    ForEachRunBetween(separators, text, [&](size_t, size_t length) {
        ++count;
        characters += length;
    });
    // Made with new because the constructor is private, which std::make_shared cannot reach.
    std::shared_ptr<PackedTexts> packed(new PackedTexts());
    packed->characters_.reserve(characters);
    packed->ends_.reserve(count);
    ForEachRunBetween(separators, text, [&](size_t start, size_t length) {
        packed->characters_.append(text.substr(start, length));
        packed->ends_.push_back(packed->characters_.size());
    });
    return packed;
}

} // namespace Larkwheel
