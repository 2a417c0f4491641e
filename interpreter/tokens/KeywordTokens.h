/*
 * Defines the script's control keywords through one template that takes the keyword class itself
 * as Self. Each keyword class supplies its spelling, help-topic key and description as static
 * constants. KeywordToken reads these through Self to match the word, report its type name and
 * first character, and build the keyword's expression node. Matching accepts any letter case, but
 * only on an identifier entity, and it never consumes more than that one entity. Keyword tokens
 * pass true to BuildOnce, as the function token does, while the operator and constant tokens pass
 * false.
 */
#pragma once

#include "interpreter/Token.h"
#include "interpreter/expressions/ConditionalExpressions.h"
#include "interpreter/expressions/LineItems.h"
#include "interpreter/expressions/LoopExpressions.h"
#include "interpreter/tokens/TokenMatching.h"

namespace Larkwheel {

// A keyword matched in any letter case; its construct takes in the tokens after it, and the
// tree goes on after the construct.
template <typename Self, typename Node>
class KeywordToken : public Token {
public:
    Token* Match(ParseContext* parser, Entity*& cursor) override {
        // A keyword is a word, so only an identifier entity can spell it.
        bool matches = cursor->isIdentifier && TokenMatching::IsWordNoCase(cursor, Self::kWord);
        return matches ? new Self(parser, cursor) : nullptr;
    }
    // kWord is written in lower case, so the reported first character is lower case, just as the
    // function token lowers its namespace letter.
    char16_t FirstCharacter() const override { return Self::kWord[0]; }
    // The type name is the lower-case spelling itself, for example foreach.
    std::u16string GetTypeName() const override { return Self::kWord; }
    Token* CreateExpression(Expression* context) override { return BuildOnce<Node>(context, true); }
    std::u16string GetHelpKeyword() const override { return Self::kHelpKeyword; }

protected:
    // Protected so that only a keyword class builds the base; each keyword class exposes its own
    // public constructor with null defaults.
    KeywordToken(ParseContext* parser, Entity* entity) : Token(parser, entity) {}
    const char16_t* Description() const override { return Self::kDescription; }
};

class If : public KeywordToken<If, IfExpression> {
public:
    static constexpr const char16_t* kWord = u"if";
    static constexpr const char16_t* kHelpKeyword = u"If";
    static constexpr const char16_t* kDescription = u"If keyword";
    explicit If(ParseContext* parser = nullptr, Entity* entity = nullptr) : KeywordToken(parser, entity) {}
};

// The whole entity text is compared, so an elseif entity never matches Else, and else never
// matches ElseIf.
class ElseIf : public KeywordToken<ElseIf, ElseIfExpression> {
public:
    static constexpr const char16_t* kWord = u"elseif";
    static constexpr const char16_t* kHelpKeyword = u"ElseIf";
    static constexpr const char16_t* kDescription = u"ElseIf keyword";
    explicit ElseIf(ParseContext* parser = nullptr, Entity* entity = nullptr)
        : KeywordToken(parser, entity) {}
};

class Else : public KeywordToken<Else, ElseExpression> {
public:
    static constexpr const char16_t* kWord = u"else";
    static constexpr const char16_t* kHelpKeyword = u"Else";
    static constexpr const char16_t* kDescription = u"Else keyword";
    explicit Else(ParseContext* parser = nullptr, Entity* entity = nullptr) : KeywordToken(parser, entity) {}
};

class ForEach : public KeywordToken<ForEach, ForEachExpression> {
public:
    static constexpr const char16_t* kWord = u"foreach";
    static constexpr const char16_t* kHelpKeyword = u"ForEach";
    static constexpr const char16_t* kDescription = u"ForEach keyword";
    explicit ForEach(ParseContext* parser = nullptr, Entity* entity = nullptr)
        : KeywordToken(parser, entity) {}
};

class In : public KeywordToken<In, InExpression> {
public:
    static constexpr const char16_t* kWord = u"in";
    static constexpr const char16_t* kHelpKeyword = u"In";
    static constexpr const char16_t* kDescription = u"In keyword";
    explicit In(ParseContext* parser = nullptr, Entity* entity = nullptr) : KeywordToken(parser, entity) {}
};

class While : public KeywordToken<While, WhileExpression> {
public:
    static constexpr const char16_t* kWord = u"while";
    static constexpr const char16_t* kHelpKeyword = u"While";
    static constexpr const char16_t* kDescription = u"While keyword";
    explicit While(ParseContext* parser = nullptr, Entity* entity = nullptr) : KeywordToken(parser, entity) {}
};

} // namespace Larkwheel
