#pragma once

#include "interpreter/Expression.h"
#include "interpreter/VariableMap.h"

namespace Larkwheel {

class PropertyExpression;

// A script variable ($name). Reading a variable that has no value gives "none".
class VariableExpression final : public Expression {
public:
    // Builds the variable written as "$" + name after `context`; a ":" and a name after it make the
    // property expression the line item in its place.
    VariableExpression(const std::u16string& name, Expression* context, Token* token);

    Expression* Check(Line& line) override;
    std::u16string GetDataType() override { return GetValue()->Type(); }
    NodeKind GetKind() const override { return NodeKind::VariableExpression; }
    int32_t GetRunPriority() const override { return 1; }
    // The variable's current value in the parser's map, else the node's own "none" value.
    Value* GetValue() final;

    PropertyExpression* property = nullptr;
    // Where the parser's map keeps this variable, found at the first use.
    VariableSlot slot;
    // The variable's current value in the parser's map, shared (a shared value is never changed in
    // place), or a new "none" value.
    std::shared_ptr<Value> SharedCurrentValue();
};

} // namespace Larkwheel
