#pragma once

#include "interpreter/Expression.h"
#include "interpreter/SharedValues.h"

namespace Larkwheel {

// What the two kinds of result items add to a node: the class of the item they stand for. Only
// results carry it, so the tree's nodes do without.
class ResultExpression : public Expression {
public:
    NodeKind GetOriginKind() const override { return origin_; }
    void SetOriginKind(NodeKind origin) { origin_ = origin; }

protected:
    ResultExpression() : Expression(nullptr) {}

private:
    NodeKind origin_ = NodeKind::None;
};

// The result item of a check step. A group's result reads as its first inner result's value.
class EvaluatedExpression : public ResultExpression {
public:
    EvaluatedExpression(ParseContext* parser, Value* value)
        : EvaluatedExpression(parser, NodeKind::None, value) {}
    static EvaluatedExpression* Create(ParseContext* parser, NodeKind origin, Value* value);

    std::u16string GetDataType() override { return GetValue()->Type(); }
    NodeKind GetKind() const override { return NodeKind::EvaluatedExpression; }
    Value* GetValue() override;

private:
    EvaluatedExpression(ParseContext* parser, NodeKind origin, Value* value);
};

// A result of a line's run: the line's steps (LineProgram) keep one per result of the line and
// one per group, and hand them out again on every run.
class AccumulatedExpression : public ResultExpression {
public:
    AccumulatedExpression() = default;

    std::u16string GetDataType() override { return GetValue()->Type(); }
    NodeKind GetKind() const override { return NodeKind::AccumulatedExpression; }
    Value* GetValue() override;
};

} // namespace Larkwheel
