#include "app/editor/SyntaxColouring.h"

#include "app/editor/LanguageDefinition.h"
#include "app/editor/Outline.h"
#include "app/editor/TextOffsets.h"

#include <gtest/gtest.h>

namespace {

using namespace TextStyles;

class Colouring : public testing::Test {
protected:
    // The style of every code unit of the text as one letter: . default, K keyword, C constant,
    // * block comment, S string, / line comment, V and N what the hook chose.
    std::string StylesOf(std::u16string_view text, const WordColourHook& hook = {}) {
        ::Colouring colouring = ColourText(definition, text, hook);
        std::string letters;
        for (uint8_t style : colouring.styles) {
            switch (style) {
            case kDefault:
                letters += '.';
                break;
            case kKeywordBase:
                letters += 'K';
                break;
            case kKeywordBase + 1:
                letters += 'C';
                break;
            case kBlockBase:
                letters += '*';
                break;
            case kBlockBase + 1:
                letters += 'S';
                break;
            case kBlockBase + 2:
                letters += '/';
                break;
            case kVariable:
                letters += 'V';
                break;
            case kName:
                letters += 'N';
                break;
            default:
                letters += '?';
            }
        }
        return letters;
    }

    LanguageDefinition definition = *LoadBuiltInLanguageDefinition();
};

TEST_F(Colouring, KeywordsAndConstantsInAnyCaseStringsAndComments) {
    struct Case {
        std::u16string text;
        std::string styles;
    } cases[] = {
        {u"if iF IF Iffy", "KK.KK.KK....."},
        {u"$a = BTN_yes", ".....CCCCCCC"}, // "$a" is one word the keyword lists do not know
        {u"x = \"a \\\" b\" // c", "....SSSSSSSS.////"},
        {u"/* a\r\nb */ While", "**********.KKKKK"},
        {u"\"open\r\nNot", "SSSSS..KKK"}, // an unclosed string ends with its line
        {u"a\\\\\"", "...S"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StylesOf(c.text), c.styles) << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(Colouring, TheControlsChoiceComesBeforeTheKeywordLists) {
    std::vector<size_t> asked;
    std::string styles = StylesOf(u"$x = File.Exists(If)", [&](size_t offset, std::u16string_view word) {
        asked.push_back(offset);
        if (word == u"$x") {
            return std::optional<uint8_t>(kVariable);
        }
        if (word == u"File" || word == u"If") {
            return std::optional<uint8_t>(kName);
        }
        return std::optional<uint8_t>();
    });
    EXPECT_EQ(styles, "VV...NNNN........NN.");
    EXPECT_EQ(asked, (std::vector<size_t>{0, 5, 10, 17}));
}

TEST_F(Colouring, AddressesWithTheDefinitionsPrefixesAreLinksAnywhere) {
    std::u16string text = u"// see http://example.org/x?y=1 and \"mailto:ops@example.org\" or ftp:// alone";
    ::Colouring colouring = ColourText(definition, text, {});
    ASSERT_EQ(colouring.links.size(), 2u);
    EXPECT_EQ(text.substr(colouring.links[0].start, colouring.links[0].length), u"http://example.org/x?y=1");
    EXPECT_EQ(text.substr(colouring.links[1].start, colouring.links[1].length), u"mailto:ops@example.org");
}

TEST(Outline, BracesInStringsAndLineCommentsDoNotCount) {
    LanguageDefinition definition = *LoadBuiltInLanguageDefinition();
    std::u16string text = u"If ($a) {\r\n"    // 0
                          u"  $s = \"}\"\r\n" // 1
                          u"  // }\r\n"       // 2
                          u"  /* a\r\n"       // 3
                          u"  b */\r\n"       // 4
                          u"}\r\n"            // 5
                          u"{ }";             // 6: one line, no fold
    std::vector<OutlineRegion> regions = FindOutlineRegions(definition, text);
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(text.substr(regions[0].start, 2), u"/*");
    EXPECT_EQ(regions[0].replaceString, u"/**/");
    EXPECT_EQ(text.substr(regions[1].start, regions[1].end - regions[1].start).front(), u'{');
    EXPECT_EQ(text[regions[1].end - 1], u'}');
    EXPECT_EQ(regions[1].end, text.find(u"}\r\n{") + 1);

    std::vector<LineFolding> lines = FoldLines(regions, text);
    ASSERT_EQ(lines.size(), 7u);
    std::vector<int> levels;
    std::vector<bool> headers;
    for (const LineFolding& line : lines) {
        levels.push_back(line.level);
        headers.push_back(line.header);
    }
    EXPECT_EQ(levels, (std::vector<int>{0, 1, 1, 1, 2, 1, 0}));
    EXPECT_EQ(headers, (std::vector<bool>{true, false, false, true, false, false, false}));
    EXPECT_EQ(lines[0].replaceString, u"...");
    EXPECT_EQ(lines[3].replaceString, u"/**/");
}

TEST(Outline, UnclosedBlocksDoNotFold) {
    LanguageDefinition definition = *LoadBuiltInLanguageDefinition();
    EXPECT_TRUE(FindOutlineRegions(definition, u"While (1) {\n  /* open\n").empty());
    EXPECT_EQ(LineStarts(u"a\r\nb\nc\rd"), (std::vector<size_t>{0, 3, 5, 7}));
}

TEST(TextOffsets, BytesOfUtf8AgainstUnitsOfUtf16) {
    std::u16string text = u"a\u00e9\u20ac\U0001F600z"; // 1, 2, 3 and 4 bytes
    TextOffsets offsets(text);
    EXPECT_EQ(offsets.Units(), text.size());
    std::vector<int> bytes;
    for (size_t unit = 0; unit <= text.size(); ++unit) {
        bytes.push_back(offsets.BytePosition(unit));
    }
    EXPECT_EQ(bytes, (std::vector<int>{0, 1, 3, 6, 10, 10, 11}));
    EXPECT_EQ(offsets.UnitAt(6), 3u);
    EXPECT_EQ(offsets.UnitAt(11), 6u);
}

} // namespace
