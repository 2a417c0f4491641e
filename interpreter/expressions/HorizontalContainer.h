#pragma once

#include "interpreter/Expression.h"

namespace Larkwheel {

// A group in parentheses: one line of its own, evaluated as a unit. A sub-expression, the
// condition of If, ElseIf and While, the part of a ForEach and the argument list of a call.
class HorizontalContainer : public Expression {
public:
    // Takes in every token up to the ")" that closes the group.
    HorizontalContainer(Token* token, Expression* predecessor);

    // Checks the group's line and returns a result whose inner chain holds one result per
    // comma-separated part; an empty group drops out of its line.
    Expression* Check(Line& line) override;
    std::u16string GetDataType() override;
    NodeKind GetKind() const override { return NodeKind::HorizontalContainer; }
    int32_t GetRunPriority() const override { return 8; }
    Value* GetValue() override;
    bool TakesItemsIn() const override { return building; }

    // True while the constructor takes in the group's tokens.
    bool building = false;
};

} // namespace Larkwheel
