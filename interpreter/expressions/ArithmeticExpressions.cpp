/*
 * Carries out the four arithmetic operators on checked operand types. Check only validates the
 * types and leaves a placeholder result. At run time each Compute produces a new value, with
 * ComputeNumbers choosing the 64-bit integer or the double path from the operands' texts. For "+",
 * ExtendUsedUp and AppendToUnshared let a string be extended by taking over an unshared value's
 * text instead of copying it.
 */
#include "interpreter/expressions/ArithmeticExpressions.h"

#include "helpers/Exception.h"
#include "interpreter/NumericText.h"
#include "interpreter/ParseContext.h"
#include "interpreter/expressions/Results.h"
#include "interpreter/expressions/VariableExpression.h"

namespace Larkwheel {

namespace {

// ReadNumberOperands picks the path: with integer operands the integer op runs on the 64-bit
// values (2 and 3 give 5 through WrappingAdd); otherwise the double op runs.
template <typename IntegerOp, typename DoubleOp>
Value* ComputeNumbers(const Value& left, const Value& right, IntegerOp integerOp, DoubleOp doubleOp) {
    const NumberOperands operands = ReadNumberOperands(left, right);
    if (operands.integers) {
        return Value::CreateNumericFromInt64(integerOp(operands.leftInteger, operands.rightInteger));
    }
    return Value::CreateNumericFromDouble(doubleOp(operands.left, operands.right));
}

} // namespace

Expression* ArithmeticExpression::Check(Line& line) {
    Expression* left = LeftOperand(line, this);
    Expression* right = RightOperand(line, this);
    CheckTypes(left, right);
    ConsumeOperands(left, right);
    // No arithmetic runs in the check pass; the result item holds a copy of the left operand's
    // value, so later items see the left operand's type.
    return EvaluatedExpression::Create(parser, NodeKind::None, Value::Clone(ValueOf(left)));
}

void ArithmeticExpression::CheckTypes(Expression* left, Expression* right) const {
    RequireType(left, u"Left", text, {u"numeric"}, u"'numeric'");
    RequireType(right, u"Right", text, {u"numeric"}, u"'numeric'");
}

void AdditionExpression::CheckTypes(Expression* left, Expression* right) const {
    RequireType(left, u"Left", text, {u"numeric", u"string"}, u"'string' or 'numeric'");
    RequireType(right, u"Right", text, {u"numeric", u"string"}, u"'string' or 'numeric'");
}

Value* AdditionExpression::ExtendUsedUp(Value& extended, const Value& appended) {
    // When both sides are the same value, as in "$a + $a", taking its text first would leave
    // nothing to append; two numbers must add, not join.
    if (&appended == &extended ||
        (extended.Kind() == ValueKind::Numeric && appended.Kind() == ValueKind::Numeric)) {
        return nullptr;
    }
    Value* joined = Value::CreateStringTakingText(extended); // the used-up value is left without its text
    joined->AppendText(appended.Text());
    return joined;
}

Value* AdditionExpression::AppendToUnshared(VariableExpression* variable, const Value& appended) {
    // Only when nothing but the variable holds the old value may it change.
    Value* old = variable->parser->variables.GetUnshared(variable->text, variable->slot);
    // The same guards as ExtendUsedUp; "$v = $v + $v" takes the copying path.
    if (old == nullptr || &appended == old ||
        (old->Kind() == ValueKind::Numeric && appended.Kind() == ValueKind::Numeric)) {
        return nullptr;
    }
    Value* joined = Value::CreateStringTakingText(*old); // the old value is left without its text
    joined->AppendText(appended.Text());
    return joined;
}

Value* AdditionExpression::Compute(const Value& left, const Value& right) const {
    if (left.Kind() == ValueKind::Numeric && right.Kind() == ValueKind::Numeric) {
        return ComputeNumbers(left, right, NumericText::WrappingAdd,
                              [](double a, double b) { return a + b; });
    }
    // Any non-numeric side joins the two texts, so "ab" and "c" give "abc".
    return Value::CreateString(left.Text() + right.Text());
}

Value* SubtractionExpression::Compute(const Value& left, const Value& right) const {
    return ComputeNumbers(left, right, NumericText::WrappingSubtract,
                          [](double a, double b) { return a - b; });
}

Value* MultiplicationExpression::Compute(const Value& left, const Value& right) const {
    return ComputeNumbers(left, right, NumericText::WrappingMultiply,
                          [](double a, double b) { return a * b; });
}

Value* DivisionExpression::Compute(const Value& left, const Value& right) const {
    const NumberOperands operands = ReadNumberOperands(left, right);
    double dividend = operands.left;
    double divisor = operands.right;
    // Integer operands are still divided as doubles, so 7 / 2 gives 3.5 rather than 3.
    if (operands.integers) {
        dividend = static_cast<double>(operands.leftInteger);
        divisor = static_cast<double>(operands.rightInteger);
    }
    // The test covers both paths, and a double -0.0 also equals 0.0 and throws.
    if (divisor == 0.0) {
        throw Helper::Exception(u"Divide by zero.");
    }
    return Value::CreateNumericFromDouble(dividend / divisor);
}

} // namespace Larkwheel
