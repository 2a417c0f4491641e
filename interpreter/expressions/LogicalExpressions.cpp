#include "interpreter/expressions/LogicalExpressions.h"

#include "helpers/Exception.h"
#include "interpreter/expressions/Results.h"

#include <algorithm>

namespace Larkwheel {

namespace {

bool IsTrueBool(Expression* item) {
    Value* value = item->GetValue();
    return value->Kind() == ValueKind::Bool && value->ToBool();
}

// Reduces a copy of the items [first, last) of `line`; exactly one item must remain.
Expression* ReducePart(Expression* lineStart, const LineItems& line, size_t first, size_t last,
                       const char16_t* failure) {
    Line part(line.begin() + static_cast<std::ptrdiff_t>(first),
              line.begin() + static_cast<std::ptrdiff_t>(last));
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
    return EvaluatedExpression::Create(parser, NodeKind::None, Value::CreateBool(false));
}

Expression* AndExpression::Evaluate(Line& reducing) {
    // The leftmost "and" of a line stands for every "and" after it: each would reduce the part on its
    // left and then hand the rest of the line to the next one. Reducing the parts one after another
    // gives the same steps and messages without reducing the rest of the line again for each "and".
    // The run takes up the whole line, so its items are listed once.
    const LineItems line = reducing.Items();
    const auto self = static_cast<size_t>(std::find(line.begin(), line.end(), this) - line.begin());
    boost::container::small_vector<size_t, 8> joins;
    for (size_t i = self; i < line.size(); ++i) {
        if (line[i]->Is(NodeKind::AndExpression)) {
            joins.push_back(i);
        }
    }
    bool result = true;
    size_t first = 0;
    for (size_t part = 0; part <= joins.size(); ++part) {
        const bool last = part == joins.size();
        const size_t end = last ? line.size() : joins[part];
        if (result) {
            Expression* reduced = ReducePart(this, line, first, end,
                                             last ? u"Failed to collect right side of the And expression."
                                                  : u"Failed to collect left side of the And expression.");
            result = IsTrueBool(reduced);
            Consume(reduced);
        } else {
            // Once a part is false the parts after it are never evaluated; they are used up as they stand.
            for (size_t i = first; i < end; ++i) {
                Consume(line[i]);
            }
        }
        if (!last) {
            Consume(line[end]);
        }
        first = end + 1;
    }
    return AccumulatedExpression::Create(parser, NodeKind::None, SharedBoolValue(result));
}

Expression* OrExpression::Check(Line& line) {
    Expression* left = LeftOperand(line, this);
    Expression* right = RightOperand(line, this);
    RequireType(left, u"Left", u"or", {u"bool"}, u"'bool'");
    RequireType(right, u"Right", u"or", {u"bool"}, u"'bool'");
    ConsumeOperands(left, right);
    return EvaluatedExpression::Create(parser, NodeKind::None, Value::Clone(ValueOf(left)));
}

Expression* OrExpression::Evaluate(Line& line) {
    Expression* left = LeftOperand(line, this);
    Expression* right = RightOperand(line, this);
    const Value& a = *ValueOf(left);
    const Value& b = *ValueOf(right);
    bool result = true;
    if (a.Kind() == ValueKind::Bool && b.Kind() == ValueKind::Bool) {
        result = a.ToBool() || b.ToBool();
    }
    ConsumeOperands(left, right);
    return AccumulatedExpression::Create(parser, NodeKind::None, SharedBoolValue(result));
}

} // namespace Larkwheel
