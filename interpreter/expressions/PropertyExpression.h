#pragma once

#include "interpreter/Expression.h"

namespace Larkwheel {

// Reads one property of an object variable: $msg:Subject. The variable expression before the
// colon puts this node into its line in its own place.
class PropertyExpression : public Expression {
public:
    explicit PropertyExpression(Token* token, std::u16string propertyName);

    Expression* Check(Line& line) override;
    std::u16string GetDataType() override { return {}; }
    NodeKind GetKind() const override { return NodeKind::PropertyExpression; }
    int32_t GetRunPriority() const override { return 1; }
    // The stored property itself (not a copy), or a "none" value of the node.
    Value* GetValue() override;

    // The VariableExpression of the variable before the ":"; not owned.
    Expression* ownerVariable = nullptr;

private:
    Value* FindProperty() const;
};

} // namespace Larkwheel
