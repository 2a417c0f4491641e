/*
 * Checks the syntax-highlighting language definition the editor loads, along with the helpers that
 * decode its quoted values and colours. The first test fixes the built-in definition's shape by
 * counts and sampled entries, so any change to that definition's contents must update these
 * numbers.
 */
#include "app/editor/LanguageDefinition.h"

#include <gtest/gtest.h>

namespace {

TEST(LanguageDefinition, TheBuiltInDefinitionReadsAsTheEditorUsesIt) {
    std::optional<LanguageDefinition> definition = LoadBuiltInLanguageDefinition();
    ASSERT_TRUE(definition);
    // Every character here must count as a word delimiter; the streamed int names the failing code
    // unit, because a tab or newline would print invisibly.
    for (char16_t c : std::u16string(u" \t\n\"',./?<>;:{[}]~`%^&*()-+=!")) {
        EXPECT_TRUE(definition->IsWordDelimiter(c)) << static_cast<int>(c);
    }
    EXPECT_FALSE(definition->IsWordDelimiter(u'$'));
    EXPECT_FALSE(definition->IsWordDelimiter(u'L')); // "LT" stands for '<'; the letters themselves are none
    EXPECT_EQ(definition->intelliSenseChars, u".:");
    EXPECT_EQ(definition->escapeSequences, (std::vector<std::u16string>{u"\\\"", u"\\\\"}));

    ASSERT_EQ(definition->keywordGroups.size(), 2u);
    EXPECT_EQ(definition->keywordGroups[0].colour, (Rgb{0, 0, 255}));
    EXPECT_EQ(definition->keywordGroups[0].words.size(), 11u);
    EXPECT_EQ(definition->keywordGroups[0].words.front(), u"If");
    EXPECT_EQ(definition->keywordGroups[1].colour, (Rgb{255, 127, 39}));
    EXPECT_EQ(definition->keywordGroups[1].words.back(), u"SECURE_TLS");

    ASSERT_EQ(definition->colourBlocks.size(), 3u);
    EXPECT_EQ(definition->colourBlocks[0].start, u"/*");
    EXPECT_TRUE(definition->colourBlocks[0].wholeText);
    EXPECT_EQ(definition->colourBlocks[1].colour, (Rgb{139, 0, 0})); // "darkred"
    EXPECT_EQ(definition->colourBlocks[2].end, u"");

    ASSERT_EQ(definition->outlineBlocks.size(), 4u);
    EXPECT_TRUE(definition->outlineBlocks[0].ignore);
    EXPECT_EQ(definition->outlineBlocks[1].replaceString, u"...");
    EXPECT_EQ(definition->outlineBlocks[1].keywords.size(), 5u);
    EXPECT_EQ(definition->outlineBlocks[2].end, u"\n");
    EXPECT_FALSE(definition->outlineBlocks[3].allowNestedBlocks);
    EXPECT_EQ(definition->outlineBlocks[3].replaceString, u"/**/");

    EXPECT_TRUE(definition->hyperlinks);
    ASSERT_EQ(definition->urlPrefixes.size(), 10u);
    EXPECT_EQ(definition->urlPrefixes[2], u"mailto:");
    EXPECT_EQ(definition->urlPrefixes[9], u"nntp://");
}

TEST(LanguageDefinition, ValuesAndColoursInTheKitsSyntax) {
    // Quoted values lose their quotes and turn backslash escapes into characters, and the true
    // flag also turns LT, GT and AMP into their characters. An unquoted backslash sequence stays
    // as written. A colour is a quoted name or six hex digits, and text that is neither gives
    // black. A wrong root element or an unclosed one yields no definition.
    EXPECT_EQ(DecodeDefinitionValue(u"\"a\\tb\\nc\\\"d\"", false), u"a\tb\nc\"d");
    EXPECT_EQ(DecodeDefinitionValue(u"\"LTGTAMP\"", true), u"<>&");
    EXPECT_EQ(DecodeDefinitionValue(u"LTGTAMP", false), u"LTGTAMP"); // only delimiter lists know them
    EXPECT_EQ(DecodeDefinitionValue(u"\\x", false), u"\\x");
    EXPECT_EQ(ParseDefinitionColour(u"\"DarkGreen\""), (Rgb{0, 100, 0}));
    EXPECT_EQ(ParseDefinitionColour(u"FF7F27"), (Rgb{255, 127, 39}));
    EXPECT_EQ(ParseDefinitionColour(u"no colour"), (Rgb{0, 0, 0}));
    EXPECT_FALSE(ParseLanguageDefinition(u"<OTHER/>"));
    EXPECT_FALSE(ParseLanguageDefinition(u"<SETTINGS>"));
}

} // namespace
