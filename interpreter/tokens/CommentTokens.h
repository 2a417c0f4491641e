/*
 * Declares the two comment token kinds. A bare instance with no parser or entity has its Match
 * called, which creates a new token bound to the parser and the matched entity; that token's
 * CreateExpression then builds the comment node.
 */
#pragma once

#include "interpreter/Token.h"

namespace Larkwheel {

// "//" up to the end of the line.
class LineComment : public Token {
public:
    // Both arguments default to null, so an instance can exist before any entity is matched.
    explicit LineComment(ParseContext* parser = nullptr, Entity* entity = nullptr) : Token(parser, entity) {}
    Token* Match(ParseContext* parser, Entity*& cursor) override;
    std::u16string GetTypeName() const override { return u"line_comment"; }
    const char16_t* Description() const override { return u"Line Comment"; }
    Token* CreateExpression(Expression* context) override;
};

// "/*" ... "*/"; an unclosed one fails.
class MultilineComment : public Token {
public:
    explicit MultilineComment(ParseContext* parser = nullptr, Entity* entity = nullptr)
        : Token(parser, entity) {}
    Token* Match(ParseContext* parser, Entity*& cursor) override;
    std::u16string GetTypeName() const override { return u"multiline_comment"; }
    const char16_t* Description() const override { return u"Multiline Comment"; }
    Token* CreateExpression(Expression* context) override;
};

} // namespace Larkwheel
