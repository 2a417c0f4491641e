#include "interpreter/expressions/LogicalExpressions.h"

#include "helpers/Exception.h"
#include "interpreter/expressions/Results.h"

namespace Larkwheel {

namespace {

bool IsTrueBool(Expression* item) {
    Value* value = item->GetValue();
    return value->type == TypeNames::Bool && value->ToBool();
}

// Reduces a copy of the items [first, last) of `line`; exactly one item must remain.
Expression* ReducePart(Expression* lineStart, const Line& line, size_t first, size_t last,
                       const char16_t* failure) {
    Line part(line.begin() + first, line.begin() + last);
    EvaluateLine(lineStart, part);
    if (part.size() != 1) {
        throw Helper::Exception(failure);
    }
    return part.front();
}

} // namespace

Expression* AndExpression::Check(Line& line) {
    Expression* left = LeftOperand(line, this);
    Expression* right = RightOperand(line, this);
    RequireType(left, u"Left", u"and", {u"bool"}, u"'bool'");
    RequireType(right, u"Right", u"and", {u"bool"}, u"'bool'");
    ConsumeOperands(left, right);
    return EvaluatedExpression::Create(parser, u"", Value::CreateBool(false));
}

Expression* AndExpression::Evaluate(Line& line) {
    const size_t self = static_cast<size_t>(mark->index);
    Expression* leftResult =
        ReducePart(this, line, 0, self, u"Failed to collect left side of the And expression.");
    bool result = false;
    Expression* rightItem = nullptr;
    if (IsTrueBool(leftResult)) {
        rightItem = ReducePart(this, line, self + 1, line.size(),
                               u"Failed to collect right side of the And expression.");
        result = IsTrueBool(rightItem);
    } else {
        // The right part is never evaluated; it is used up as it stands.
        for (size_t i = self + 1; i < line.size(); ++i) {
            Consume(line[i]);
        }
        rightItem = self + 1 < line.size() ? line[self + 1] : nullptr;
    }
    ConsumeOperands(leftResult, rightItem);
    return AccumulatedExpression::Create(parser, u"", Value::CreateBool(result));
}

Expression* OrExpression::Check(Line& line) {
    Expression* left = LeftOperand(line, this);
    Expression* right = RightOperand(line, this);
    RequireType(left, u"Left", u"or", {u"bool"}, u"'bool'");
    RequireType(right, u"Right", u"or", {u"bool"}, u"'bool'");
    ConsumeOperands(left, right);
    return EvaluatedExpression::Create(parser, u"", Value::Clone(ValueOf(left)));
}

Expression* OrExpression::Evaluate(Line& line) {
    Expression* left = LeftOperand(line, this);
    Expression* right = RightOperand(line, this);
    const Value& a = *ValueOf(left);
    const Value& b = *ValueOf(right);
    bool result = true;
    if (a.type == TypeNames::Bool && b.type == TypeNames::Bool) {
        result = a.ToBool() || b.ToBool();
    }
    ConsumeOperands(left, right);
    return AccumulatedExpression::Create(parser, u"", Value::CreateBool(result));
}

} // namespace Larkwheel
