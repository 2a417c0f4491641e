/*
 * Reads a property such as $msg:Subject from the parser's variable map, keyed by the owner
 * variable's name and the property's name.
 */
#include "interpreter/expressions/PropertyExpression.h"

#include "interpreter/ParseContext.h"
#include "interpreter/expressions/Results.h"

namespace Larkwheel {

PropertyExpression::PropertyExpression(Token* token, std::u16string propertyName) : Expression(token) {
    evaluable = true;
    text = parser->KeptText(std::move(propertyName));
}

Value* PropertyExpression::FindProperty() const {
    if (ownerVariable == nullptr) {
        return nullptr;
    }
    // With no owner set, nothing is looked up, and GetValue falls back on the node's own value.
    return parser->variables.Get(ownerVariable->text, text);
}

Value* PropertyExpression::GetValue() {
    Value* found = FindProperty();
    return found ? found : Expression::GetValue();
}

Expression* PropertyExpression::Check(Line&) {
    Value* found = FindProperty();
    // The result holds a clone, so later check steps cannot change the stored property through it.
    // A property with no value yet gives "none".
    Value* copy = found ? Value::Clone(found) : Value::CreateNone();
    Consume(this);
    return EvaluatedExpression::Create(parser, NodeKind::PropertyExpression, copy);
}

} // namespace Larkwheel
