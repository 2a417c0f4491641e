#pragma once

#include "interpreter/Token.h"

#include <string_view>

namespace Larkwheel {

// "$" and a name: a variable, or with ":" and a property name after it, a property access.
class Variable : public Token {
public:
    explicit Variable(ParseContext* parser = nullptr, Entity* entity = nullptr, std::u16string_view name = {})
        : Token(parser, entity), variableName(name) {}
    Token* Match(ParseContext* parser, Entity*& cursor) override;
    char16_t FirstCharacter() const override { return u'$'; }
    std::u16string GetTypeName() const override { return u"variable"; }
    const char16_t* Description() const override { return u"Variable"; }
    Token* CreateExpression(Expression* context) override;

    // The name as written, without the "$": a view of the name's entity, which lives as long as the
    // token (a script has many variable tokens).
    std::u16string_view variableName;
};

// ":" and a name: a property of the object variable before it.
class Property : public Token {
public:
    explicit Property(ParseContext* parser = nullptr, Entity* entity = nullptr, std::u16string name = {})
        : Token(parser, entity), propertyName(std::move(name)) {}
    Token* Match(ParseContext* parser, Entity*& cursor) override;
    char16_t FirstCharacter() const override { return u':'; }
    std::u16string GetTypeName() const override { return u"property"; }
    const char16_t* Description() const override { return u"Property"; }
    Token* CreateExpression(Expression* context) override;

    // The prototype's registered property; a script token holds only the property name as written.
    std::u16string propertyNamespace;
    std::u16string className;
    std::u16string propertyName;
    std::u16string propertyType;
};

} // namespace Larkwheel
