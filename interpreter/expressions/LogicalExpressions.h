#pragma once

#include "interpreter/expressions/OperatorExpression.h"

namespace Larkwheel {

// "and" runs before every other operator of its line and splits the whole line in two: the part
// before it and the part after it are reduced on their own, the right part only when the left one
// is true. In the check pass it ranks with "or".
class AndExpression : public OperatorExpression {
public:
    AndExpression(Token* token, Expression* context) : OperatorExpression(token, u"And") {
        LinkExpression(this, context);
    }
    Expression* Check(Line& line) override;
    NodeKind GetKind() const override { return NodeKind::AndExpression; }
    int32_t GetRunPriority() const override { return 9; }
    int32_t GetCheckPriority() const override { return 4; }
};

// "or": true when either bool side is true; operands that are not both bool give true.
class OrExpression : public OperatorExpression {
public:
    OrExpression(Token* token, Expression* context) : OperatorExpression(token, u"Or") {
        LinkExpression(this, context);
    }
    Expression* Check(Line& line) override;
    NodeKind GetKind() const override { return NodeKind::OrExpression; }
    int32_t GetRunPriority() const override { return 4; }
};

} // namespace Larkwheel
