#include "interpreter/expressions/VariableExpression.h"

#include "helpers/Exception.h"
#include "interpreter/Entity.h"
#include "interpreter/Parser.h"
#include "interpreter/expressions/PropertyExpression.h"
#include "interpreter/expressions/Results.h"

namespace Larkwheel {

VariableExpression::VariableExpression(const std::u16string& name, Expression* context, Token* token)
    : Expression(token) {
    text = u"$" + name;
    evaluable = true;
    Expression* lineItem = this;
    if (token->next != nullptr && token->next->entity->GetText() == u":") {
        nextToken = token->next->CreateExpression(context);
        Expression* built = token->next->expression;
        if (built == nullptr || !built->IsClass(ClassNames::PropertyExpression)) {
            throw Helper::Exception(u"Failed to evaluate the property.");
        }
        property = static_cast<PropertyExpression*>(built);
        property->ownerVariable = this;
        lineItem = property;
    }
    LinkExpression(lineItem, context);

    std::u16string propertyName = property ? property->text : std::u16string();
    if (Value* known = parser->variables.Get(text, propertyName)) {
        lineItem->SetValue(Value::Clone(known));
    } else {
        parser->variables.Set(Value::Clone(lineItem->GetValue()), text, propertyName);
    }
}

Value* VariableExpression::GetValue() {
    Value* current = parser->variables.Get(text, slot);
    return current ? current : Expression::GetValue();
}

Expression* VariableExpression::Read(bool checking) {
    Value* current = parser->variables.Get(text, slot);
    Value* copy = current ? Value::Clone(current) : Value::CreateNone();
    Consume(this);
    Expression* result = MakeResult(checking, parser, ClassNames::VariableExpression, copy);
    result->text = text;
    return result;
}

} // namespace Larkwheel
