#pragma once

#include "interpreter/Token.h"

#include <array>

namespace Larkwheel {

// true or false in any letter case.
class BoolConst : public Token {
public:
    explicit BoolConst(Parser* parser = nullptr, Entity* entity = nullptr) : Token(parser, entity) {}
    Token* Match(Parser* parser, Entity*& cursor) override;
    std::u16string GetTypeName() const override { return u"bool_const"; }
    const char16_t* Description() const override { return u"Boolean Constant"; }
    Token* CreateExpression(Expression* context) override;
};

// A string in double quotes; an unclosed one fails.
class StringConst : public Token {
public:
    explicit StringConst(Parser* parser = nullptr, Entity* entity = nullptr) : Token(parser, entity) {}
    Token* Match(Parser* parser, Entity*& cursor) override;
    std::u16string GetTypeName() const override { return u"string_const"; }
    const char16_t* Description() const override { return u"String Constant"; }
    Token* CreateExpression(Expression* context) override;
};

// The named numeric constants, in the order NumberConst compares a name with them (the help book's
// table of constants is checked against this list).
struct NamedConstant {
    const char16_t* name;
    const char16_t* value;
};
extern const std::array<NamedConstant, 11> kNamedConstants;

// A number, or a named numeric constant (BUTTONS_OK, BTN_YES, NONE, SECURE_TLS ...) whose entity
// then reads as the number it stands for.
class NumberConst : public Token {
public:
    explicit NumberConst(Parser* parser = nullptr, Entity* entity = nullptr) : Token(parser, entity) {}
    Token* Match(Parser* parser, Entity*& cursor) override;
    std::u16string GetTypeName() const override { return u"numeric_const"; }
    const char16_t* Description() const override { return u"Number Constant"; }
    Token* CreateExpression(Expression* context) override;
};

} // namespace Larkwheel
