#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The script editor's language definition: the XML resource 344 that drives colouring, folding,
// links and the characters that open member lists. Its format is the edit control kit's, with
// values as the kit stores them: texts inside double quotes, backslash-t and backslash-n for tab
// and newline, backslash-quote for a quote, and the letters LT, GT and AMP for '<', '>' and '&' in
// the delimiter lists.
struct Rgb {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb& other) const {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

struct KeywordGroup {
    Rgb colour;
    bool caseSensitive = false;
    std::vector<std::u16string> words;
};

// A coloured run: from Start to End (End included), or to the end of the line when there is no End.
struct ColourBlock {
    std::u16string start;
    std::u16string end;
    Rgb colour;
    bool wholeText = false;
};

// A run the outline looks at: foldable, or (Ignore) passed over so that braces inside it do not count.
struct OutlineBlockType {
    std::u16string start;
    std::u16string end;
    std::u16string replaceString; // shown in place of the block when it is folded
    bool allowNestedBlocks = true;
    bool ignore = false;
    std::vector<std::u16string> keywords;
};

struct LanguageDefinition {
    std::u16string wordDelimiters;
    std::u16string specialDelimiters;
    std::u16string intelliSenseChars;
    std::vector<std::u16string> escapeSequences;
    std::vector<KeywordGroup> keywordGroups;
    std::vector<ColourBlock> colourBlocks;

    bool outlineCaseSensitive = false;
    bool outlineWholeWords = false;
    std::vector<std::u16string> outlineEscapeSequences;
    std::vector<OutlineBlockType> outlineBlocks;

    bool hyperlinks = false;
    bool highlightLinks = false;
    std::vector<std::u16string> urlPrefixes;

    bool IsWordDelimiter(char16_t c) const;
};

// Reads a definition; nullopt when the text is not well-formed XML or its root is not SETTINGS.
std::optional<LanguageDefinition> ParseLanguageDefinition(std::u16string_view xml);

// The definition compiled into the program (XML resource 344), or nullopt when it is missing.
std::optional<LanguageDefinition> LoadBuiltInLanguageDefinition();

// A value in the kit's syntax turned into the characters it stands for.
std::u16string DecodeDefinitionValue(std::u16string_view stored, bool delimiterList);

// A colour as the kit writes it: hexadecimal red, green and blue ("0000ff"), or one of its colour
// names (with or without quotes); black for anything else.
Rgb ParseDefinitionColour(std::u16string_view stored);
