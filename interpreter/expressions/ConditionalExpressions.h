#pragma once

#include "interpreter/expressions/ConstructExpression.h"

namespace Larkwheel {

// If ( ... ) { ... }: runs its block when the condition is true.
class IfExpression : public ConstructExpression {
public:
    IfExpression(Token* token, Expression* context);
    Expression* Check(Line& line) override;
    std::u16string GetDataType() override { return TypeNames::Bool; }
    NodeKind GetKind() const override { return NodeKind::IfExpression; }
};

// ElseIf ( ... ) { ... }: follows an If or ElseIf; runs when no earlier branch of its chain ran.
class ElseIfExpression : public ConstructExpression {
public:
    ElseIfExpression(Token* token, Expression* context);
    Expression* Check(Line& line) override;
    std::u16string GetDataType() override { return TypeNames::Bool; }
    NodeKind GetKind() const override { return NodeKind::ElseIfExpression; }
};

// Else { ... }: runs when no branch of its chain ran.
class ElseExpression : public ConstructExpression {
public:
    ElseExpression(Token* token, Expression* context);
    Expression* Check(Line& line) override;
    std::u16string GetDataType() override { return TypeNames::Bool; }
    NodeKind GetKind() const override { return NodeKind::ElseExpression; }
};

} // namespace Larkwheel
