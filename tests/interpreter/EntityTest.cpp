/*
 * Checks how the lexer's Entity cuts script text. Lex feeds characters one at a time, and when the
 * last entity's Accept refuses one, that character starts a new entity. A parameterised table
 * covers where runs split: numbers with one dot, CR and LF, comments, strings, and non-ASCII
 * letters. Single tests then cover the kind flags set by the first character, strings and comments
 * left open, replacement text, and ASCII-only case folding.
 */
#include "interpreter/Entity.h"

#include "interpreter/TextCase.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Larkwheel;

namespace {

struct Lexed {
    std::vector<std::unique_ptr<Entity>> entities;
    std::vector<std::u16string> Texts() const {
        std::vector<std::u16string> texts;
        for (const auto& entity : entities) {
            texts.push_back(entity->GetText());
        }
        return texts;
    }
};

// Each entity ends up as the longest run its first character allows, because a character starts a
// new entity only when the current one refuses it.
Lexed Lex(const std::u16string& text) {
    Lexed lexed;
    for (char16_t c : text) {
        if (lexed.entities.empty() || !lexed.entities.back()->Accept(c)) {
            lexed.entities.push_back(std::make_unique<Entity>(c));
        }
    }
    return lexed;
}

struct LexCase {
    std::u16string script;
    std::vector<std::u16string> texts;
};

void PrintTo(const LexCase& c, std::ostream* out) {
    for (char16_t ch : c.script) {
        *out << (ch >= 0x20 && ch < 0x7F ? std::string(1, static_cast<char>(ch))
                                         : "\\u" + std::to_string(ch));
    }
}

class Lexing : public testing::TestWithParam<LexCase> {};

TEST_P(Lexing, CutsMaximalRunsOfOneKind) {
    EXPECT_EQ(Lex(GetParam().script).Texts(), GetParam().texts);
}

// "1.2.3" shows that a number takes only one dot. "\r\r\n" shows that CR joins a following LF but
// otherwise stands alone, and "==" shows that each operator character is its own entity.
INSTANTIATE_TEST_SUITE_P(
    Runs, Lexing,
    testing::Values(LexCase{u"$a_1 = 12.5 // note\r\n",
                            {u"$", u"a_1", u" ", u"=", u" ", u"12.5", u" ", u"// note", u"\n"}},
                    LexCase{u"\"a // b\"", {u"\"a // b\""}}, LexCase{u"/* a */b", {u"/* a */", u"b"}},
                    LexCase{u"/*/x", {u"/*/", u"x"}}, LexCase{u"/**/", {u"/**/"}},
                    LexCase{u"1.2.3", {u"1.2", u".", u"3"}}, LexCase{u"12.", {u"12."}},
                    LexCase{u"12ab", {u"12", u"ab"}}, LexCase{u"\r\r\n", {u"\r", u"\r\n"}},
                    LexCase{u"\n\r", {u"\n", u"\r"}}, LexCase{u"\t  x", {u"\t  ", u"x"}},
                    LexCase{u"==", {u"=", u"="}}, LexCase{u"// c\nx", {u"// c", u"\n", u"x"}},
                    LexCase{u"\"x\r\n}", {u"\"x\r\n}"}},
                    LexCase{u"caf\u00E9 \u0436\u0437", {u"caf\u00E9", u" ", u"\u0436\u0437"}}));

TEST(Entity, KindsFollowTheFirstCharacter) {
    Lexed lexed = Lex(u"7 x_ \"s\" // c\r\n/* b */#");
    const auto& e = lexed.entities;
    ASSERT_EQ(e.size(), 10u);
    EXPECT_TRUE(e[0]->isNumber);
    EXPECT_TRUE(e[2]->isIdentifier);
    EXPECT_TRUE(e[1]->isBlank);
    EXPECT_TRUE(e[4]->isString && e[4]->isClosed);
    EXPECT_TRUE(e[6]->isLineComment && e[6]->isClosed);
    EXPECT_TRUE(e[7]->isNewline);
    EXPECT_EQ(e[7]->GetText(), u"\n"); // the CR ended the comment and belongs to it
    EXPECT_TRUE(e[8]->isBlockComment && e[8]->isClosed);
    EXPECT_FALSE(e[9]->isNumber || e[9]->isIdentifier || e[9]->isBlank || e[9]->isNewline || e[9]->isString);
}

TEST(Entity, UnclosedStringAndCommentStayOpen) {
    // An unclosed string swallows the CRLF and everything after it, and stays open.
    EXPECT_FALSE(Lex(u"\"abc\r\n}").entities[0]->isClosed);
    Lexed comment = Lex(u"/* abc\r\n}");
    ASSERT_EQ(comment.entities.size(), 1u);
    EXPECT_FALSE(comment.entities[0]->isClosed);
}

TEST(Entity, ReplacementTextStandsForTheEntity) {
    // Accept adds each letter to the identifier started by 'B'. Setting replacement afterwards
    // makes GetText return the replacement instead of the characters read.
    Entity entity(u'B');
    for (char16_t c : std::u16string(u"UTTONS_OK")) {
        ASSERT_TRUE(entity.Accept(c));
    }
    EXPECT_EQ(entity.GetText(), u"BUTTONS_OK");
    entity.replacement = u"0";
    EXPECT_EQ(entity.GetText(), u"0");
}

TEST(TextCase, FoldsAsciiLettersOnly) {
    EXPECT_EQ(ToLowerCopy(u"String.ToLower"), u"string.tolower");
    EXPECT_EQ(ToUpperCopy(u"buttons_ok"), u"BUTTONS_OK");
    // É lies outside ASCII and keeps its case.
    EXPECT_EQ(ToLowerCopy(u"\u00C9X"), u"\u00C9x");
    EXPECT_EQ(ToUpperCopy(u""), u"");
}

} // namespace
