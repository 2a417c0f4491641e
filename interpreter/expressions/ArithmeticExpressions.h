#pragma once

#include "interpreter/expressions/OperatorExpression.h"

namespace Larkwheel {

class VariableExpression;

// "+", "-", "*" and "/". Numbers take the 64-bit integer path when neither operand text holds a
// fraction, else the double path.
class ArithmeticExpression : public OperatorExpression {
public:
    Expression* Check(Line& line) override;
    // The run-time value of left `op` right.
    virtual Value* Compute(const Value& left, const Value& right) const = 0;

protected:
    ArithmeticExpression(Token* token, std::u16string_view operatorText)
        : OperatorExpression(token, operatorText) {}
    virtual void CheckTypes(Expression* left, Expression* right) const;
};

class AdditionExpression : public ArithmeticExpression {
public:
    AdditionExpression(Token* token, Expression* context) : ArithmeticExpression(token, u"+") {
        LinkExpression(this, context);
    }
    NodeKind GetKind() const override { return NodeKind::AdditionExpression; }
    int32_t GetRunPriority() const override { return 6; }

    // The new text of "$v = $v + x" when nothing but the variable holds its old value, which is
    // left without its text: the text is extended in place instead of copied. Null when the old
    // value is shared or missing, is the appended value itself, or both sides are numbers.
    static Value* AppendToUnshared(VariableExpression* variable, const Value& appended);
    // The new text of a used-up value that nothing else holds, joined with `appended`: the used-up
    // value is left without its text, so that a run of "+" joins N texts in time and memory linear
    // in N. Null when `appended` is the value itself or both sides are numbers.
    static Value* ExtendUsedUp(Value& extended, const Value& appended);

protected:
    // Numbers add; any other type on either side joins the two texts.
    Value* Compute(const Value& left, const Value& right) const override;
    void CheckTypes(Expression* left, Expression* right) const override;
};

class SubtractionExpression : public ArithmeticExpression {
public:
    SubtractionExpression(Token* token, Expression* context) : ArithmeticExpression(token, u"-") {
        LinkExpression(this, context);
    }
    NodeKind GetKind() const override { return NodeKind::SubtractionExpression; }
    int32_t GetRunPriority() const override { return 6; }

protected:
    Value* Compute(const Value& left, const Value& right) const override;
};

class MultiplicationExpression : public ArithmeticExpression {
public:
    MultiplicationExpression(Token* token, Expression* context) : ArithmeticExpression(token, u"*") {
        LinkExpression(this, context);
    }
    NodeKind GetKind() const override { return NodeKind::MultiplicationExpression; }
    int32_t GetRunPriority() const override { return 7; }

protected:
    Value* Compute(const Value& left, const Value& right) const override;
};

class DivisionExpression : public ArithmeticExpression {
public:
    DivisionExpression(Token* token, Expression* context) : ArithmeticExpression(token, u"/") {
        LinkExpression(this, context);
    }
    NodeKind GetKind() const override { return NodeKind::DivisionExpression; }
    int32_t GetRunPriority() const override { return 7; }

protected:
    // Always a double result; a zero divisor throws "Divide by zero.".
    Value* Compute(const Value& left, const Value& right) const override;
};

} // namespace Larkwheel
