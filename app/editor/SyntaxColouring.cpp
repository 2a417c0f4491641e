/*
 * Gives a style byte to each UTF-16 unit of a script for the editor. ColourLine styles one line at
 * a time: it first continues a block left open by the line before, then at each position tries the
 * block starts in the definition's order, then takes words between delimiters, asking the hook
 * before the keyword groups, and finally notes URL ranges. It reports the multi-line block still
 * open at the line's end. ColourText chains the lines by handing each line's open block to the
 * next and shifting hook offsets and link ranges to positions in the whole text. ScriptWordStyle
 * marks the script language's $variables, namespaces, and functions written after a namespace and
 * a dot.
 */
#include "app/editor/SyntaxColouring.h"

#include "interpreter/FunctionRegistry.h"
#include "interpreter/TextCase.h"

#include <algorithm>

namespace {

bool IsLineBreak(char16_t c) {
    return c == u'\n' || c == u'\r';
}

// Case-insensitive matching lowers each unit by its ASCII case only, so the words must be the same
// length.
bool SameWord(std::u16string_view a, std::u16string_view b, bool caseSensitive) {
    if (caseSensitive) {
        return a == b;
    }
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return Larkwheel::ToLowerAscii(x) == Larkwheel::ToLowerAscii(y);
           });
}

// The first group that holds the word wins, and groups past kMaxKeywordGroups are never tried; a
// match in the third group gives kKeywordBase + 2.
std::optional<uint8_t> KeywordStyle(const LanguageDefinition& definition, std::u16string_view word) {
    size_t groups = std::min<size_t>(definition.keywordGroups.size(), TextStyles::kMaxKeywordGroups);
    for (size_t g = 0; g < groups; ++g) {
        const KeywordGroup& group = definition.keywordGroups[g];
        for (const std::u16string& keyword : group.words) {
            if (SameWord(word, keyword, group.caseSensitive)) {
                return static_cast<uint8_t>(TextStyles::kKeywordBase + g);
            }
        }
    }
    return std::nullopt;
}

bool EndsLink(char16_t c) {
    return c <= u' ' || c == u'"' || c == u'\'' || c == u'<' || c == u'>';
}

std::vector<TextRange> FindLinks(const LanguageDefinition& definition, std::u16string_view text) {
    std::vector<TextRange> links;
    if (!definition.hyperlinks) {
        return links;
    }
    for (size_t i = 0; i < text.size();) {
        size_t prefixLength = 0;
        for (const std::u16string& prefix : definition.urlPrefixes) {
            // The strict `>` makes sure that text[i + prefixLength] exists before it is read
            // below.
            if (text.size() - i > prefix.size() && SameWord(text.substr(i, prefix.size()), prefix, false)) {
                prefixLength = prefix.size();
                break;
            }
        }
        if (prefixLength == 0 || EndsLink(text[i + prefixLength])) {
            ++i;
            continue;
        }
        size_t end = i + prefixLength;
        while (end < text.size() && !EndsLink(text[end])) {
            ++end;
        }
        links.push_back({i, end - i});
        // The scan resumes after the link, so links never overlap.
        i = end;
    }
    return links;
}

} // namespace

// Answers the position just past the End marker, or the position of a line break where the block
// has no End or is single-line, or the text's length. The End marker and line breaks are checked
// before escapes, and a matching escape is passed over whole, so in `\"` with `\"` as an escape,
// the quote does not end the block.
size_t FindBlockEnd(std::u16string_view text, size_t from, std::u16string_view end, bool multiLine,
                    const std::vector<std::u16string>& escapes) {
    for (size_t at = from; at < text.size();) {
        if (!end.empty() && StartsWithAt(text, at, end)) {
            return at + end.size();
        }
        if ((end.empty() || !multiLine) && IsLineBreak(text[at])) {
            return at;
        }
        auto escape = std::find_if(escapes.begin(), escapes.end(), [&](const std::u16string& sequence) {
            return StartsWithAt(text, at, sequence);
        });
        at += escape != escapes.end() ? escape->size() : 1;
    }
    return text.size();
}

namespace {

// Where the block opened at `from` ends, and whether its End was found there (and not the end of
// the line or text).
struct BlockEnd {
    size_t end;
    bool closed;
};

BlockEnd EndOfBlock(std::u16string_view text, size_t from, const ColourBlock& block,
                    const std::vector<std::u16string>& escapes) {
    size_t end = FindBlockEnd(text, from, block.end, block.wholeText, escapes);
    bool closed = !block.end.empty() && end - from >= block.end.size() &&
                  text.substr(end - block.end.size(), block.end.size()) == block.end;
    return {end, closed};
}

} // namespace

LineColouring ColourLine(const LanguageDefinition& definition, std::u16string_view text, int openBlock,
                         const WordColourHook& hook) {
    LineColouring result;
    std::vector<uint8_t>& styles = result.colouring.styles;
    styles.assign(text.size(), TextStyles::kDefault);
    size_t blocks = std::min<size_t>(definition.colourBlocks.size(), TextStyles::kMaxColourBlocks);
    size_t i = 0;
    // A block open from the line before styles the line from its start; if it does not close here,
    // it stays open for the next line.
    if (openBlock >= 0 && static_cast<size_t>(openBlock) < blocks) {
        BlockEnd end = EndOfBlock(text, 0, definition.colourBlocks[openBlock], definition.escapeSequences);
        std::fill(styles.begin(), styles.begin() + end.end,
                  static_cast<uint8_t>(TextStyles::kBlockBase + openBlock));
        i = end.end;
        if (!end.closed) {
            result.openBlock = openBlock;
        }
    }
    while (i < text.size()) {
        bool inBlock = false;
        // At each position, the first block in the definition's order whose Start matches wins.
        for (size_t b = 0; b < blocks && !inBlock; ++b) {
            const ColourBlock& block = definition.colourBlocks[b];
            if (StartsWithAt(text, i, block.start)) {
                BlockEnd end = EndOfBlock(text, i + block.start.size(), block, definition.escapeSequences);
                std::fill(styles.begin() + i, styles.begin() + end.end,
                          static_cast<uint8_t>(TextStyles::kBlockBase + b));
                // Only a whole-text block that runs unclosed to the line's end is carried on; a
                // single-line block stops at the line break and is not.
                if (!end.closed && block.wholeText && end.end == text.size()) {
                    result.openBlock = static_cast<int>(b);
                }
                i = end.end;
                inBlock = true;
            }
        }
        if (inBlock) {
            continue;
        }
        // Delimiters keep the default style.
        if (definition.IsWordDelimiter(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && !definition.IsWordDelimiter(text[end])) {
            ++end;
        }
        std::u16string_view word = text.substr(i, end - i);
        // A style from the hook overrides the keyword groups.
        std::optional<uint8_t> style = hook ? hook(i, word) : std::nullopt;
        if (!style) {
            style = KeywordStyle(definition, word);
        }
        if (style) {
            std::fill(styles.begin() + i, styles.begin() + end, *style);
        }
        i = end;
    }
    // Links need both highlightLinks here and hyperlinks, which FindLinks checks.
    if (definition.highlightLinks) {
        result.colouring.links = FindLinks(definition, text);
    }
    return result;
}

// Lines keep their line breaks (see LineEnd), so the styles get one entry for each unit of the
// text. The hook gets offsets in the whole text; a word at 3 in a line that starts at 12 is passed
// as 15.
Colouring ColourText(const LanguageDefinition& definition, std::u16string_view text,
                     const WordColourHook& hook) {
    Colouring result;
    int openBlock = -1;
    for (size_t start = 0; start < text.size();) {
        size_t end = LineEnd(text, start);
        LineColouring line = ColourLine(definition, text.substr(start, end - start), openBlock,
                                        [&](size_t offset, std::u16string_view word) {
                                            return hook ? hook(start + offset, word) : std::nullopt;
                                        });
        result.styles.insert(result.styles.end(), line.colouring.styles.begin(), line.colouring.styles.end());
        for (const TextRange& link : line.colouring.links) {
            result.links.push_back({start + link.start, link.length});
        }
        openBlock = line.openBlock;
        start = end;
    }
    return result;
}

// An empty prefix never matches, so a block with an empty Start never opens.
bool StartsWithAt(std::u16string_view text, size_t at, std::u16string_view prefix) {
    return !prefix.empty() && text.substr(at, prefix.size()) == prefix;
}

// Answers the position after the line's break; "\r\n" counts as one break of two units, so
// "a\r\nb" from 0 gives 3, and "a\rb" gives 2.
size_t LineEnd(std::u16string_view text, size_t start) {
    size_t at = start;
    while (at < text.size() && !IsLineBreak(text[at])) {
        ++at;
    }
    if (at < text.size()) {
        at += text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
    }
    return at;
}

bool IsScriptNameCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Takes the longest run of name characters at the end of the text; "x = ab" gives "ab", and text
// that ends in a blank gives "".
std::u16string_view TrailingName(std::u16string_view text) {
    size_t start = text.size();
    while (start > 0 && IsScriptNameCharacter(text[start - 1])) {
        --start;
    }
    return text.substr(start);
}

namespace {

bool IsName(std::u16string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), IsScriptNameCharacter);
}

// Where the text before `end` ends when the blanks just before `end` are left out.
size_t SkipBlanksBack(std::u16string_view line, size_t end) {
    while (end > 0 && (line[end - 1] == u' ' || line[end - 1] == u'\t')) {
        --end;
    }
    return end;
}

} // namespace

// `line` is the word's line and `offset` the word's start in it. A `$` followed by a name
// character is a variable whatever follows. A namespace's own name is styled as a name. Otherwise,
// in "ns . fn", blanks on both sides of the dot are skipped to find "ns", and "fn" is styled only
// when the registry knows "ns" as a namespace that has a function "fn".
std::optional<uint8_t> ScriptWordStyle(std::u16string_view line, size_t offset, std::u16string_view word) {
    if (word.size() > 1 && word[0] == u'$' && IsScriptNameCharacter(word[1])) {
        return TextStyles::kVariable;
    }
    if (!IsName(word)) {
        return std::nullopt;
    }
    const auto& registry = Larkwheel::FunctionRegistry::Instance();
    std::u16string name(word);
    if (registry.IsNamespace(name)) {
        return TextStyles::kName;
    }
    size_t dot = SkipBlanksBack(line, offset);
    if (dot > 0 && line[dot - 1] == u'.') {
        std::u16string space(TrailingName(line.substr(0, SkipBlanksBack(line, dot - 1))));
        if (registry.IsNamespace(space) && registry.IsFunction(space, name)) {
            return TextStyles::kName;
        }
    }
    return std::nullopt;
}
