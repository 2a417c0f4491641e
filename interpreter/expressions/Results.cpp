#include "interpreter/expressions/Results.h"

namespace Larkwheel {

namespace {

void InitializeResult(ResultExpression* result, NodeKind origin, Value* value) {
    result->SetOriginKind(origin);
    result->value = value != nullptr ? ShareValue(value) : nullptr; // the count block from the pools
}

// A group's result stands for the first result inside the group.
Expression* GroupInnerResult(Expression* result) {
    bool isGroup = result->GetOriginKind() == NodeKind::HorizontalContainer;
    return isGroup ? result->argumentContainer : nullptr;
}

} // namespace

void ResultExpression::ClearResultState() {
    Expression::ClearResultState();
    origin_ = NodeKind::None;
}

EvaluatedExpression::EvaluatedExpression(ParseContext* parser, NodeKind origin, Value* value) {
    InitializeResult(this, origin, value);
    AttachTo(parser);
}

EvaluatedExpression* EvaluatedExpression::Create(ParseContext* parser, NodeKind origin, Value* value) {
    return new EvaluatedExpression(parser, origin, value);
}

Value* EvaluatedExpression::GetValue() {
    Expression* inner = GroupInnerResult(this);
    return inner ? inner->GetValue() : Expression::GetValue();
}

AccumulatedExpression::AccumulatedExpression(ParseContext* parser, NodeKind origin, Value* value) {
    InitializeResult(this, origin, value);
    AttachTo(parser);
    AdoptRunResult(parser, this);
}

AccumulatedExpression* AccumulatedExpression::Create(ParseContext* parser, NodeKind origin, Value* value) {
    // Only run results are ever kept for reuse, so a spare is an AccumulatedExpression.
    if (Expression* spare = TakeSpareRunResult(parser)) {
        auto* result = static_cast<AccumulatedExpression*>(spare);
        InitializeResult(result, origin, value);
        AdoptRunResult(parser, result);
        return result;
    }
    return new AccumulatedExpression(parser, origin, value);
}

AccumulatedExpression* AccumulatedExpression::Create(ParseContext* parser, NodeKind origin,
                                                     std::shared_ptr<Value> value) {
    AccumulatedExpression* result = Create(parser, origin, nullptr);
    result->value = std::move(value);
    return result;
}

Value* AccumulatedExpression::GetValue() {
    Expression* inner = GroupInnerResult(this);
    return inner ? inner->GetValue() : Expression::GetValue();
}

Expression* MakeResult(bool checking, ParseContext* parser, NodeKind origin, Value* value) {
    if (checking) {
        return EvaluatedExpression::Create(parser, origin, value);
    }
    return AccumulatedExpression::Create(parser, origin, value);
}

} // namespace Larkwheel
