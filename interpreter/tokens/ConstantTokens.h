#pragma once

#include "interpreter/ConstantToken.h"
#include "interpreter/Value.h"

#include <array>

namespace Larkwheel {

// true or false in any letter case.
class BoolConst : public ConstantToken {
public:
    explicit BoolConst(ParseContext* parser = nullptr, Entity* entity = nullptr)
        : ConstantToken(parser, entity) {}
    Token* Match(ParseContext* parser, Entity*& cursor) override;
    std::u16string GetTypeName() const override { return u"bool_const"; }
    const std::u16string& ValueType() const override { return TypeNames::Bool; }
    const char16_t* Description() const override { return u"Boolean Constant"; }
    Token* CreateExpression(Expression* context) override;
};

// A string in double quotes; an unclosed one fails.
class StringConst : public ConstantToken {
public:
    explicit StringConst(ParseContext* parser = nullptr, Entity* entity = nullptr)
        : ConstantToken(parser, entity) {}
    Token* Match(ParseContext* parser, Entity*& cursor) override;
    std::u16string GetTypeName() const override { return u"string_const"; }
    const std::u16string& ValueType() const override { return TypeNames::String; }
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
class NumberConst : public ConstantToken {
public:
    explicit NumberConst(ParseContext* parser = nullptr, Entity* entity = nullptr)
        : ConstantToken(parser, entity) {}
    Token* Match(ParseContext* parser, Entity*& cursor) override;
    std::u16string GetTypeName() const override { return u"numeric_const"; }
    const std::u16string& ValueType() const override { return TypeNames::Numeric; }
    const char16_t* Description() const override { return u"Number Constant"; }
    Token* CreateExpression(Expression* context) override;
};

} // namespace Larkwheel
