#include "app/editor/SyntaxColouring.h"

#include "interpreter/TextCase.h"

#include <algorithm>

namespace {

bool StartsWith(std::u16string_view text, size_t at, std::u16string_view prefix) {
    return !prefix.empty() && text.substr(at, prefix.size()) == prefix;
}

bool IsLineBreak(char16_t c) {
    return c == u'\n' || c == u'\r';
}

bool SameWord(std::u16string_view a, std::u16string_view b, bool caseSensitive) {
    if (caseSensitive) {
        return a == b;
    }
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return Larkwheel::ToLowerAscii(x) == Larkwheel::ToLowerAscii(y);
           });
}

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
        i = end;
    }
    return links;
}

} // namespace

size_t FindBlockEnd(std::u16string_view text, size_t from, std::u16string_view end, bool multiLine,
                    const std::vector<std::u16string>& escapes) {
    for (size_t at = from; at < text.size();) {
        if (!end.empty() && StartsWith(text, at, end)) {
            return at + end.size();
        }
        if ((end.empty() || !multiLine) && IsLineBreak(text[at])) {
            return at;
        }
        auto escape = std::find_if(escapes.begin(), escapes.end(), [&](const std::u16string& sequence) {
            return StartsWith(text, at, sequence);
        });
        at += escape != escapes.end() ? escape->size() : 1;
    }
    return text.size();
}

Colouring ColourText(const LanguageDefinition& definition, std::u16string_view text,
                     const WordColourHook& hook) {
    Colouring result;
    result.styles.assign(text.size(), TextStyles::kDefault);
    size_t blocks = std::min<size_t>(definition.colourBlocks.size(), TextStyles::kMaxColourBlocks);
    for (size_t i = 0; i < text.size();) {
        bool inBlock = false;
        for (size_t b = 0; b < blocks && !inBlock; ++b) {
            const ColourBlock& block = definition.colourBlocks[b];
            if (StartsWith(text, i, block.start)) {
                size_t end = FindBlockEnd(text, i + block.start.size(), block.end, block.wholeText,
                                          definition.escapeSequences);
                std::fill(result.styles.begin() + i, result.styles.begin() + end,
                          static_cast<uint8_t>(TextStyles::kBlockBase + b));
                i = end;
                inBlock = true;
            }
        }
        if (inBlock) {
            continue;
        }
        if (definition.IsWordDelimiter(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && !definition.IsWordDelimiter(text[end])) {
            ++end;
        }
        std::u16string_view word = text.substr(i, end - i);
        std::optional<uint8_t> style = hook ? hook(i, word) : std::nullopt;
        if (!style) {
            style = KeywordStyle(definition, word);
        }
        if (style) {
            std::fill(result.styles.begin() + i, result.styles.begin() + end, *style);
        }
        i = end;
    }
    if (definition.highlightLinks) {
        result.links = FindLinks(definition, text);
    }
    return result;
}
