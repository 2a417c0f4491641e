/*
 * Declares the three separator token kinds. A bare instance's Match creates a token for one
 * entity, and that token's CreateExpression builds the separator's node. Unlike the keyword,
 * variable and function tokens, none of them overrides FirstCharacter or GetHelpKeyword.
 */
#pragma once

#include "interpreter/Token.h"

namespace Larkwheel {

// "," between the parts of a line.
class Comma : public Token {
public:
    // Null defaults allow an instance with no parser or entity, which serves only to call Match.
    explicit Comma(ParseContext* parser = nullptr, Entity* entity = nullptr) : Token(parser, entity) {}
    Token* Match(ParseContext* parser, Entity*& cursor) override;
    std::u16string GetTypeName() const override { return u"comma"; }
    const char16_t* Description() const override { return u"Comma"; }
    Token* CreateExpression(Expression* context) override;
};

// ";" ends a statement line.
class Semicolon : public Token {
public:
    explicit Semicolon(ParseContext* parser = nullptr, Entity* entity = nullptr) : Token(parser, entity) {}
    Token* Match(ParseContext* parser, Entity*& cursor) override;
    std::u16string GetTypeName() const override { return u"semicolon"; }
    const char16_t* Description() const override { return u"Semicolon"; }
    Token* CreateExpression(Expression* context) override;
};

// A line break ends a statement line.
class Newline : public Token {
public:
    // Unlike the other two kinds, Newline's Match tests the entity's newline flag rather than its
    // text.
    explicit Newline(ParseContext* parser = nullptr, Entity* entity = nullptr) : Token(parser, entity) {}
    Token* Match(ParseContext* parser, Entity*& cursor) override;
    std::u16string GetTypeName() const override { return u"newline"; }
    const char16_t* Description() const override { return u"Newline"; }
    Token* CreateExpression(Expression* context) override;
};

} // namespace Larkwheel
