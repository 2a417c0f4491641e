#pragma once

#include "interpreter/Expression.h"

namespace Larkwheel {

// The items that shape lines: the "In" of a ForEach, the comma between the parts of a line, and
// the separator made from a line break or ";".

// Reduced after every operator but "=": leaves a "none" result of its own class among the line's
// results, where a ForEach looks for it.
class InExpression : public Expression {
public:
    InExpression(Token* token, Expression* context);
    Expression* Check(Line& line) override;
    std::u16string GetDataType() override { return u"none"; }
    NodeKind GetKind() const override { return NodeKind::InExpression; }
    int32_t GetRunPriority() const override { return 3; }
};

// Separates the results of a line; the line's result collection drops its leftover.
class DividerExpression : public Expression {
public:
    DividerExpression(Token* token, Expression* context);
    Expression* Check(Line& line) override;
    std::u16string GetDataType() override { return u"none"; }
    NodeKind GetKind() const override { return NodeKind::DividerExpression; }
    int32_t GetRunPriority() const override { return 3; }
};

// Ends a statement line; never stands in a reduced line.
class NextVerticalExpression : public Expression {
public:
    NextVerticalExpression(Token* token, Expression* context);
    bool IsSkippable() const override { return true; }
    std::u16string GetDataType() override { return {}; }
    NodeKind GetKind() const override { return NodeKind::NextVerticalExpression; }
};

} // namespace Larkwheel
