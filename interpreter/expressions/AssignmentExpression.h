#pragma once

#include "interpreter/expressions/OperatorExpression.h"

namespace Larkwheel {

// "=": stores the right operand's value in the variable (or the variable's property) on its left
// (a computed value shared, any other operand's a copy: see AssignedValue) and leaves the assigned
// value in the line. The check pass records each variable's type.
class AssignmentExpression : public OperatorExpression {
public:
    AssignmentExpression(Token* token, Expression* context) : OperatorExpression(token, u"=") {
        LinkExpression(this, context);
    }
    Expression* Check(Line& line) override;
    // The data type of the expression linked after it.
    std::u16string GetDataType() override;
    NodeKind GetKind() const override { return NodeKind::AssignmentExpression; }
    int32_t GetRunPriority() const override { return 2; }
    // The value stored for the right operand: a result item's own value, shared; a copy of any
    // other operand's (a variable, a property, a group).
    std::shared_ptr<Value> AssignedValue(Expression* right);
    // Stores `assigned` as the variable or property the left operand stands for; nothing for any
    // other operand.
    void StoreIn(Expression* left, const std::shared_ptr<Value>& assigned);

private:
    struct Target {
        Expression* variable = nullptr;
        std::u16string propertyName;
    };
    // The variable (and property) the left operand stands for; no variable for any other item.
    static Target TargetOf(Expression* left);
};

} // namespace Larkwheel
