#include "interpreter/expressions/OperatorExpression.h"

#include "helpers/Exception.h"

namespace Larkwheel {

OperatorExpression::OperatorExpression(Token* token, std::u16string_view operatorText) : Expression(token) {
    text = operatorText;
    evaluable = true;
}

std::u16string OperatorExpression::GetDataType() {
    return previous != nullptr ? previous->GetDataType() : TypeNames::None;
}

const std::u16string& OperatorExpression::TypeOf(Expression* operand) {
    return operand != nullptr ? operand->GetValue()->Type() : TypeNames::None;
}

Value* OperatorExpression::ValueOf(Expression* operand) {
    if (operand != nullptr) {
        return operand->GetValue();
    }
    // A missing operand reads as "none"; it is only read (compared, cloned, computed with), so one
    // value serves every operator of the thread instead of one in every operator node.
    thread_local const std::unique_ptr<Value> missing(Value::CreateNone());
    return missing.get();
}

void OperatorExpression::RequireType(Expression* operand, const char16_t* side, std::u16string_view name,
                                     std::initializer_list<const char16_t*> allowed,
                                     std::u16string_view expected) {
    const std::u16string& type = TypeOf(operand);
    for (const char16_t* candidate : allowed) {
        if (type == candidate) {
            return;
        }
    }
    std::u16string message(side);
    message.append(u" side of the '").append(name).append(u"' operation must resolve to ").append(expected);
    throw Helper::Exception(message.append(u" data type instead of '").append(type).append(u"'."));
}

void OperatorExpression::ConsumeOperands(Expression* left, Expression* right) {
    Consume(left);
    Consume(this);
    Consume(right);
}

} // namespace Larkwheel
