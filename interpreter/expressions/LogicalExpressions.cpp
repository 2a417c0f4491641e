/*
 * Check steps of "and" and "or": each takes the operands on either side of it in the line being
 * reduced, throws unless both are bool, marks both operands and itself used up, and returns a new
 * result item in their place.
 */
#include "interpreter/expressions/LogicalExpressions.h"

#include "helpers/Exception.h"
#include "interpreter/expressions/Results.h"

namespace Larkwheel {

Expression* AndExpression::Check(Line& line) {
    Expression* left = LeftOperand(line, this);
    Expression* right = RightOperand(line, this);
    RequireType(left, u"Left", u"and", {u"bool"}, u"'bool'");
    RequireType(right, u"Right", u"and", {u"bool"}, u"'bool'");
    ConsumeOperands(left, right);
    // The check result only has to carry a bool, so that what follows in the line sees the type
    // bool.
    return EvaluatedExpression::Create(parser, NodeKind::None, Value::CreateBool(false));
}

Expression* OrExpression::Check(Line& line) {
    Expression* left = LeftOperand(line, this);
    Expression* right = RightOperand(line, this);
    RequireType(left, u"Left", u"or", {u"bool"}, u"'bool'");
    RequireType(right, u"Right", u"or", {u"bool"}, u"'bool'");
    ConsumeOperands(left, right);
    return EvaluatedExpression::Create(parser, NodeKind::None, Value::Clone(ValueOf(left)));
}

} // namespace Larkwheel
