#pragma once

#include "app/editor/LanguageDefinition.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// The colouring of a script's text from the language definition, as the edit control shows it.
// Works on UTF-16 text and answers one style number per code unit.
namespace TextStyles {
constexpr uint8_t kDefault = 0;
constexpr uint8_t kKeywordBase = 1; // keyword group g has style kKeywordBase + g
constexpr uint8_t kMaxKeywordGroups = 8;
constexpr uint8_t kBlockBase = 10; // colour block b has style kBlockBase + b
constexpr uint8_t kMaxColourBlocks = 8;
constexpr uint8_t kVariable = 20; // "$" and a name
constexpr uint8_t kName = 21;     // a namespace or function name
} // namespace TextStyles

struct TextRange {
    size_t start = 0;
    size_t length = 0;
    bool operator==(const TextRange& other) const { return start == other.start && length == other.length; }
};

struct Colouring {
    std::vector<uint8_t> styles;  // one per UTF-16 code unit of the text
    std::vector<TextRange> links; // URLs that act as links
};

// Asked for every word outside the coloured blocks, with the word's offset: a style, or nullopt to
// let the definition's keyword lists decide.
using WordColourHook = std::function<std::optional<uint8_t>(size_t offset, std::u16string_view word)>;

Colouring ColourText(const LanguageDefinition& definition, std::u16string_view text,
                     const WordColourHook& hook);

// Where a block that starts at `from` (just after its Start) ends: after its End, passing over the
// escape sequences; without an End, or for a one-line block whose End is not on the line, at the
// end of the line; for a multi-line block whose End never comes, at the end of the text.
size_t FindBlockEnd(std::u16string_view text, size_t from, std::u16string_view end, bool multiLine,
                    const std::vector<std::u16string>& escapes);
