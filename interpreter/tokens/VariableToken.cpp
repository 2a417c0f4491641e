/*
 * Matches a variable reference written as $ and a name, and a property access written as : and a
 * name. Each match consumes both entities and throws when the name is missing or is not an
 * identifier. When a variable's node holds a property node, that property node and the token after
 * it become the built result, so the tree continues after the property. On a second call, both
 * CreateExpression methods return the continuation instead of building again.
 */
#include "interpreter/tokens/VariableToken.h"

#include "helpers/Exception.h"
#include "interpreter/Entity.h"
#include "interpreter/expressions/PropertyExpression.h"
#include "interpreter/expressions/VariableExpression.h"
#include "interpreter/tokens/TokenMatching.h"

namespace Larkwheel {

namespace {

// The identifier after a "$" or ":" entity; throws when it is missing or is no identifier.
// The texts are constants, so that a name found makes no message.
Entity* NameAfter(Entity* sign, const char16_t* missing, const char16_t* invalidKind) {
    Entity* name = sign->Next();
    if (name == nullptr) {
        throw Helper::Exception(missing);
    }
    if (!name->isIdentifier) {
        throw Helper::Exception(u"Invalid " + std::u16string(invalidKind) + u" name '" + name->GetText() +
                                u"'.");
    }
    return name;
}

} // namespace

Token* Variable::Match(ParseContext* parser, Entity*& cursor) {
    if (!TokenMatching::Is(cursor, u"$")) {
        return nullptr;
    }
    Entity* name = NameAfter(cursor, u"Missing variable name after '$'.", u"variable");
    // The view points into the name entity's text. The cursor then moves to the name, so $ and the
    // name form one token.
    Token* made = new Variable(parser, cursor, name->View());
    cursor = name;
    return made;
}

Token* Variable::CreateExpression(Expression* context) {
    if (IsBuilt()) {
        return Continuation();
    }
    auto* node = new VariableExpression(std::u16string(variableName), context, this);
    // When the new node holds a property, the property node and the token after it are recorded as
    // the result in place of the variable node.
    if (node->property != nullptr) {
        return Built(node->property, node->property->NextToken());
    }
    return Built(node, node->NextToken());
}

Token* Property::Match(ParseContext* parser, Entity*& cursor) {
    if (!TokenMatching::Is(cursor, u":")) {
        return nullptr;
    }
    Entity* name = NameAfter(cursor, u"Missing property name after ':'.", u"property");
    Token* made = new Property(parser, cursor, name->GetText());
    cursor = name;
    return made;
}

Token* Property::CreateExpression(Expression*) {
    if (IsBuilt()) {
        return Continuation();
    }
    auto* node = new PropertyExpression(this, propertyName);
    return Built(node, node->NextToken());
}

} // namespace Larkwheel
