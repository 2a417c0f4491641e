#include "interpreter/expressions/OperatorExpression.h"

#include "helpers/Exception.h"

namespace Larkwheel {

OperatorExpression::OperatorExpression(Token* token, std::u16string operatorText) : Expression(token) {
    text = std::move(operatorText);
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

void OperatorExpression::RequireType(Expression* operand, const char16_t* side, const std::u16string& name,
                                     std::initializer_list<const char16_t*> allowed,
                                     const std::u16string& expected) {
    const std::u16string& type = TypeOf(operand);
    for (const char16_t* candidate : allowed) {
        if (type == candidate) {
            return;
        }
    }
    throw Helper::Exception(std::u16string(side) + u" side of the '" + name +
                            u"' operation must resolve to " + expected + u" data type instead of '" + type +
                            u"'.");
}

void OperatorExpression::ConsumeOperands(Expression* left, Expression* right) {
    Consume(left);
    Consume(this);
    Consume(right);
}

} // namespace Larkwheel
