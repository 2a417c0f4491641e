#include "interpreter/expressions/VariableExpression.h"

#include "helpers/Exception.h"
#include "interpreter/Entity.h"
#include "interpreter/ParseContext.h"
#include "interpreter/Token.h"
#include "interpreter/expressions/PropertyExpression.h"
#include "interpreter/expressions/Results.h"

namespace Larkwheel {

namespace {

// A value with nothing in it but the type "none": what a node makes for itself on its first read.
bool IsPlainNone(const Value& value) {
    return value.Kind() == ValueKind::None && value.Text().empty() && value.IsPlainScalar();
}

} // namespace

VariableExpression::VariableExpression(const std::u16string& name, Expression* context, Token* token)
    : Expression(token) {
    text = parser->KeptText(u"$" + name);
    evaluable = true;
    Expression* lineItem = this;
    if (token->next != nullptr && token->next->entity->GetText() == u":") {
        SetNextToken(token->next->CreateExpression(context));
        Expression* built = token->next->expression;
        if (built == nullptr || !built->Is(NodeKind::PropertyExpression)) {
            throw Helper::Exception(u"Failed to evaluate the property.");
        }
        property = static_cast<PropertyExpression*>(built);
        property->ownerVariable = this;
        lineItem = property;
    }
    LinkExpression(lineItem, context);

    std::u16string_view propertyName = property ? property->text : std::u16string_view();
    // Each node keeps its own copy of what the variable held when the node was built (read when
    // the variable has no value at run time); a plain "none" it makes on its first read instead,
    // so that most nodes of a long script hold no copy at all.
    if (Value* known = parser->variables.Get(text, propertyName)) {
        if (!IsPlainNone(*known)) {
            lineItem->SetValue(Value::Clone(known));
        }
    } else if (lineItem == this) {
        parser->variables.Set(Value::CreateNone(), text, propertyName);
    } else {
        parser->variables.Set(Value::Clone(lineItem->GetValue()), text, propertyName);
    }
}

Value* VariableExpression::GetValue() {
    Value* current = parser->variables.Get(text, slot);
    return current ? current : Expression::GetValue();
}

std::shared_ptr<Value> VariableExpression::SharedCurrentValue() {
    std::shared_ptr<Value>* stored = parser->variables.Find(text, slot);
    return stored != nullptr ? *stored : ShareValue(Value::CreateNone());
}

Expression* VariableExpression::Check(Line&) {
    Consume(this);
    Value* current = parser->variables.Get(text, slot);
    Expression* result = EvaluatedExpression::Create(parser, NodeKind::VariableExpression,
                                                     current ? Value::Clone(current) : Value::CreateNone());
    result->text = text;
    return result;
}

} // namespace Larkwheel
