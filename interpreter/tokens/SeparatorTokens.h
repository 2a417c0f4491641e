#pragma once

#include "interpreter/Token.h"

namespace Larkwheel {

// "," between the parts of a line.
class Comma : public Token {
public:
    explicit Comma(Parser* parser = nullptr, Entity* entity = nullptr) : Token(u"Comma", parser, entity) {}
    Token* Match(Parser* parser, Entity*& cursor) override;
    std::u16string GetTypeName() const override { return u"comma"; }
    Token* CreateExpression(Expression* context) override;
};

// ";" ends a statement line.
class Semicolon : public Token {
public:
    explicit Semicolon(Parser* parser = nullptr, Entity* entity = nullptr)
        : Token(u"Semicolon", parser, entity) {}
    Token* Match(Parser* parser, Entity*& cursor) override;
    std::u16string GetTypeName() const override { return u"semicolon"; }
    Token* CreateExpression(Expression* context) override;
};

// A line break ends a statement line.
class Newline : public Token {
public:
    explicit Newline(Parser* parser = nullptr, Entity* entity = nullptr)
        : Token(u"Newline", parser, entity) {}
    Token* Match(Parser* parser, Entity*& cursor) override;
    std::u16string GetTypeName() const override { return u"newline"; }
    Token* CreateExpression(Expression* context) override;
};

} // namespace Larkwheel
