#include "interpreter/expressions/ArithmeticExpressions.h"

#include "helpers/Exception.h"
#include "interpreter/NumericText.h"
#include "interpreter/ParseContext.h"
#include "interpreter/expressions/Results.h"
#include "interpreter/expressions/VariableExpression.h"

namespace Larkwheel {

namespace {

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
    return EvaluatedExpression::Create(parser, NodeKind::None, Value::Clone(ValueOf(left)));
}

void ArithmeticExpression::CheckTypes(Expression* left, Expression* right) const {
    RequireType(left, u"Left", text, {u"numeric"}, u"'numeric'");
    RequireType(right, u"Right", text, {u"numeric"}, u"'numeric'");
}

Expression* ArithmeticExpression::Evaluate(Line& line) {
    Expression* left = LeftOperand(line, this);
    Expression* right = RightOperand(line, this);
    Value* result = Compute(*ValueOf(left), *ValueOf(right));
    ConsumeOperands(left, right);
    return AccumulatedExpression::Create(parser, NodeKind::None, result);
}

void AdditionExpression::CheckTypes(Expression* left, Expression* right) const {
    RequireType(left, u"Left", text, {u"numeric", u"string"}, u"'string' or 'numeric'");
    RequireType(right, u"Right", text, {u"numeric", u"string"}, u"'string' or 'numeric'");
}

Expression* AdditionExpression::Evaluate(Line& line) {
    if (Expression* appended = AppendInPlace(line)) {
        return appended;
    }
    if (Expression* extended = ExtendLeftResult(line)) {
        return extended;
    }
    return ArithmeticExpression::Evaluate(line);
}

Expression* AdditionExpression::ExtendLeftResult(const Line& line) {
    Expression* left = LeftOperand(line, this);
    // A group's result reads through to the result inside it; its own value is shared.
    if (left == nullptr || !left->Is(NodeKind::AccumulatedExpression) || left->value.use_count() != 1 ||
        left->GetValue() != left->value.get()) {
        return nullptr;
    }
    Expression* right = RightOperand(line, this);
    Value* extended = ExtendUsedUp(*left->value, *ValueOf(right));
    if (extended == nullptr) {
        return nullptr;
    }
    ConsumeOperands(left, right);
    return AccumulatedExpression::Create(parser, NodeKind::None, extended);
}

Value* AdditionExpression::ExtendUsedUp(Value& extended, const Value& appended) {
    if (&appended == &extended ||
        (extended.Kind() == ValueKind::Numeric && appended.Kind() == ValueKind::Numeric)) {
        return nullptr;
    }
    Value* joined = Value::CreateStringTakingText(extended); // the used-up value is left without its text
    joined->AppendText(appended.Text());
    return joined;
}

Expression* AdditionExpression::AppendInPlace(const Line& reducing) {
    // The line must be exactly: the target variable, "=", the same variable, this "+", the operand.
    if (reducing.size() != 5) {
        return nullptr;
    }
    const LineItems line = reducing.Items();
    if (line[3] != this || !line[0]->Is(NodeKind::VariableExpression) ||
        !line[1]->Is(NodeKind::AssignmentExpression) || !line[2]->Is(NodeKind::VariableExpression) ||
        line[0]->text != line[2]->text) {
        return nullptr;
    }
    Expression* right = line[4];
    Value* appended = AppendToUnshared(static_cast<VariableExpression*>(line[2]), *ValueOf(right));
    if (appended == nullptr) {
        return nullptr;
    }
    ConsumeOperands(line[2], right);
    return AccumulatedExpression::Create(parser, NodeKind::None, appended);
}

Value* AdditionExpression::AppendToUnshared(VariableExpression* variable, const Value& appended) {
    // Only when nothing but the variable holds the old value may it change.
    Value* old = variable->parser->variables.GetUnshared(variable->text, variable->slot);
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
    if (operands.integers) {
        dividend = static_cast<double>(operands.leftInteger);
        divisor = static_cast<double>(operands.rightInteger);
    }
    if (divisor == 0.0) {
        throw Helper::Exception(u"Divide by zero.");
    }
    return Value::CreateNumericFromDouble(dividend / divisor);
}

} // namespace Larkwheel
