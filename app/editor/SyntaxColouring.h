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
constexpr uint8_t kLink = 22;     // an address that Ctrl+click opens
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

// One line (with its line end) of a text, coloured on its own: `openBlock` is the coloured block
// that the lines above left open (a block comment), -1 for none. The hook is asked with offsets in
// the line. The colouring of a line depends on nothing else, so an edit recolours only the lines
// from the changed one down to the first whose open block stays as it was.
struct LineColouring {
    Colouring colouring;
    int openBlock = -1; // the block still open where the next line starts
};
LineColouring ColourLine(const LanguageDefinition& definition, std::u16string_view line, int openBlock,
                         const WordColourHook& hook);

// Letters, digits and "_": what names of variables, families and functions are made of.
bool IsScriptNameCharacter(char16_t c);
// The name that ends where the text ends ("" when it ends with no name).
std::u16string_view TrailingName(std::u16string_view text);

// The colour the script itself gives a word, from the text around it: "$" and a name is a
// variable; a family name, and a function name after a family and ".", are names.
std::optional<uint8_t> ScriptWordStyle(std::u16string_view line, size_t offset, std::u16string_view word);

// Whether the text holds the (non-empty) prefix at `at`.
bool StartsWithAt(std::u16string_view text, size_t at, std::u16string_view prefix);

// Where the line that starts at `start` ends: after its "\r\n", "\n" or "\r", or at the text's end.
size_t LineEnd(std::u16string_view text, size_t start);

// Where a block that starts at `from` (just after its Start) ends: after its End, passing over the
// escape sequences; without an End, or for a one-line block whose End is not on the line, at the
// end of the line; for a multi-line block whose End never comes, at the end of the text.
size_t FindBlockEnd(std::u16string_view text, size_t from, std::u16string_view end, bool multiLine,
                    const std::vector<std::u16string>& escapes);
