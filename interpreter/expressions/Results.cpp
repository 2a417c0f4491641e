/*
 * Builds the result items of the check and run passes. A result that stands for a group in
 * parentheses reads as the value of the first result inside that group.
 */
#include "interpreter/expressions/Results.h"

namespace Larkwheel {

namespace {

void InitializeResult(ResultExpression* result, NodeKind origin, Value* value) {
    result->SetOriginKind(origin);
    result->SetHeldValue(value != nullptr ? ShareValue(value) : nullptr); // the count block from the pools
}

// A group's result stands for the first result inside the group.
Expression* GroupInnerResult(Expression* result) {
    bool isGroup = result->GetOriginKind() == NodeKind::HorizontalContainer;
    // A group's result holds its inner result as its argument container. Any other result has none
    // and reads its own held value.
    return isGroup ? result->ArgumentContainer() : nullptr;
}

} // namespace

EvaluatedExpression::EvaluatedExpression(ParseContext* parser, NodeKind origin, Value* value) {
    InitializeResult(this, origin, value);
    AttachTo(parser);
}

// The constructor that takes an origin kind is private, so results with an origin kind are made
// only through here.
EvaluatedExpression* EvaluatedExpression::Create(ParseContext* parser, NodeKind origin, Value* value) {
    return new EvaluatedExpression(parser, origin, value);
}

Value* EvaluatedExpression::GetValue() {
    Expression* inner = GroupInnerResult(this);
    return inner ? inner->GetValue() : Expression::GetValue();
}

Value* AccumulatedExpression::GetValue() {
    Expression* inner = GroupInnerResult(this);
    return inner ? inner->GetValue() : Expression::GetValue();
}

} // namespace Larkwheel
