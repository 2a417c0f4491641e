#pragma once

#include "interpreter/expressions/ConstructExpression.h"

namespace Larkwheel {

// While ( ... ) { ... }: runs its block for as long as the condition is true.
class WhileExpression : public ConstructExpression {
public:
    WhileExpression(Token* token, Expression* context);
    Expression* Check(Line& line) override;
    std::u16string GetDataType() override { return TypeNames::Bool; }
    NodeKind GetKind() const override { return NodeKind::WhileExpression; }
};

// ForEach ($v In array) { ... }: runs its block once per element, with a copy of the element in
// the loop variable.
class ForEachExpression : public ConstructExpression {
public:
    ForEachExpression(Token* token, Expression* context);
    Expression* Check(Line& line) override;
    std::u16string GetDataType() override { return elementType; }
    NodeKind GetKind() const override { return NodeKind::ForEachExpression; }

    // The element type of the array iterated, set by the check pass.
    std::u16string elementType;

    struct Parts {
        Expression* variable = nullptr;
        Expression* in = nullptr;
        Expression* array = nullptr;
    };
    // The loop variable's, the "In"'s and the array's results inside the group's result.
    static Parts PartsOf(Expression* groupResult);
};

} // namespace Larkwheel
