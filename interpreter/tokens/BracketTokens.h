#pragma once

#include "interpreter/Token.h"

namespace Larkwheel {

// "(" builds a group that takes in everything up to its ")"; a ")" met on its own builds nothing
// and stands for the context's next item.
class Parentheses : public Token {
public:
    explicit Parentheses(ParseContext* parser = nullptr, Entity* entity = nullptr) : Token(parser, entity) {}
    Token* Match(ParseContext* parser, Entity*& cursor) override;
    std::u16string GetTypeName() const override { return u"parentheses"; }
    const char16_t* Description() const override { return u"Parentheses"; }
    Token* CreateExpression(Expression* context) override;
};

// "{" builds a block that takes in everything up to its "}"; a "}" met on its own builds nothing
// and stands for the context's next statement.
class CurlyBrackets : public Token {
public:
    explicit CurlyBrackets(ParseContext* parser = nullptr, Entity* entity = nullptr)
        : Token(parser, entity) {}
    Token* Match(ParseContext* parser, Entity*& cursor) override;
    std::u16string GetTypeName() const override { return u"curly_bracket"; }
    const char16_t* Description() const override { return u"Curly Brackets"; }
    Token* CreateExpression(Expression* context) override;
};

} // namespace Larkwheel
