#include "app/editor/SyntaxColouring.h"

#include "app/editor/LanguageDefinition.h"
#include "app/editor/Outline.h"
#include "app/editor/TextOffsets.h"
#include "library/InstallFamilies.h"

#include <gtest/gtest.h>

namespace {

using namespace TextStyles;

// The families' names decide what is a family or function name. They are installed before any
// test of this process uses the registries (as the program does at its start).
const bool kFamiliesInstalled = (Larkwheel::Library::InstallAllFamilies(), true);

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

TEST_F(Colouring, TheScriptsOwnWordsFromTheTextAroundThem) {
    std::u16string line = u"$x = File.Exists(If) + Nope.Exists() + $ + File . Copy";
    std::string styles = StylesOf(
        line, [&](size_t offset, std::u16string_view word) { return ScriptWordStyle(line, offset, word); });
    EXPECT_EQ(styles, "VV...NNNN.NNNNNN.KK........................NNNN...NNNN");
}

TEST_F(Colouring, AddressesWithTheDefinitionsPrefixesAreLinksAnywhere) {
    std::u16string text = u"// see http://example.org/x?y=1 and \"mailto:ops@example.org\" or ftp:// alone";
    ::Colouring colouring = ColourText(definition, text, {});
    ASSERT_EQ(colouring.links.size(), 2u);
    EXPECT_EQ(text.substr(colouring.links[0].start, colouring.links[0].length), u"http://example.org/x?y=1");
    EXPECT_EQ(text.substr(colouring.links[1].start, colouring.links[1].length), u"mailto:ops@example.org");
}

// Fold levels and fold points by line, as the editor sets them.
struct Folds {
    std::vector<int> levels;
    std::vector<bool> headers;
    std::vector<std::u16string> texts;
};

Folds FoldsOf(std::u16string_view text) {
    LanguageDefinition definition = *LoadBuiltInLanguageDefinition();
    Folds folds;
    for (const LineFolding& line : FoldLines(definition, text)) {
        folds.levels.push_back(line.level);
        folds.headers.push_back(line.header);
        folds.texts.push_back(line.replaceString);
    }
    return folds;
}

TEST(Outline, BracesInStringsAndLineCommentsDoNotCount) {
    Folds folds = FoldsOf(u"If ($a) {\r\n"    // 0
                          u"  $s = \"}\"\r\n" // 1
                          u"  // }\r\n"       // 2
                          u"  /* a\r\n"       // 3
                          u"  b */\r\n"       // 4
                          u"}\r\n"            // 5
                          u"{ }");            // 6: one line, no fold
    EXPECT_EQ(folds.levels, (std::vector<int>{0, 1, 1, 1, 2, 1, 0}));
    EXPECT_EQ(folds.headers, (std::vector<bool>{true, false, false, true, false, false, false}));
    EXPECT_EQ(folds.texts[0], u"...");
    EXPECT_EQ(folds.texts[3], u"/**/");
}

TEST(Outline, EveryBlockOfAnIfChainFoldsOnItsOwnLine) {
    Folds folds = FoldsOf(u"If ($a) {\r\n"            // 0
                          u"  $b = 1\r\n"             // 1
                          u"} ElseIf ($c) {\r\n"      // 2
                          u"  If ($d) { $e = 1 }\r\n" // 3: a block on one line
                          u"} Else {\r\n"             // 4
                          u"  $f = 2\r\n"             // 5
                          u"}\r\n"                    // 6
                          u"$g = 3");                 // 7
    // Each line that opens a block stands at its If's level with a fold point of its own, and the
    // lines of its block one deeper, so that folding one block leaves the next one's line visible.
    EXPECT_EQ(folds.levels, (std::vector<int>{0, 1, 0, 1, 0, 1, 1, 0}));
    EXPECT_EQ(folds.headers, (std::vector<bool>{true, false, true, false, true, false, false, false}));
    EXPECT_EQ(folds.texts[2], u"...");
}

TEST(Outline, AnOpenBlockFoldsToTheEndAndLinesCarryTheirState) {
    LanguageDefinition definition = *LoadBuiltInLanguageDefinition();
    Folds folds = FoldsOf(u"While (1) {\n  /* open\n");
    EXPECT_EQ(folds.levels, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(folds.headers, (std::vector<bool>{true, true, false}));
    // A line folds the same from the state the line above left as within the whole text.
    LineFolding first = FoldLine(definition, u"While (1) {\n", OutlineState());
    LineFolding second = FoldLine(definition, u"  /* open\n", first.next);
    EXPECT_EQ(second.next, (OutlineState{1, 3}));
    EXPECT_EQ(second.level, 1);
}

TEST(Outline, LinesEndAsTheEditorEndsThem) {
    EXPECT_EQ(LineEnd(u"a\r\nb", 0), 3u);
    EXPECT_EQ(LineEnd(u"a\nb", 0), 2u);
    EXPECT_EQ(LineEnd(u"a\rb", 0), 2u);
    EXPECT_EQ(LineEnd(u"ab", 1), 2u);
    EXPECT_EQ(FoldsOf(u"a\r\nb\nc\rd").levels.size(), 4u);
    EXPECT_EQ(FoldsOf(u"a\n").levels.size(), 2u);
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
