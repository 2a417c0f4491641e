#pragma once

#include "interpreter/ClassNames.h"
#include "interpreter/expressions/OperatorExpression.h"

namespace Larkwheel {

// "+", "-", "*" and "/". Numbers take the 64-bit integer path when neither operand text holds a
// fraction, else the double path.
class ArithmeticExpression : public OperatorExpression {
public:
    Expression* Evaluate(Line& line) override;
    Expression* Check(Line& line) override;

protected:
    ArithmeticExpression(Token* token, std::u16string operatorText)
        : OperatorExpression(token, std::move(operatorText)) {}
    // The run-time value of left `op` right.
    virtual Value* Compute(const Value& left, const Value& right) const = 0;
    virtual void CheckTypes(Expression* left, Expression* right) const;
};

class AdditionExpression : public ArithmeticExpression {
public:
    AdditionExpression(Token* token, Expression* context) : ArithmeticExpression(token, u"+") {
        LinkExpression(this, context);
    }
    const std::u16string& GetClassName() const override { return ClassNames::AdditionExpression; }
    int32_t GetRunPriority() const override { return 6; }

    Expression* Evaluate(Line& line) override;

protected:
    // Numbers add; any other type on either side joins the two texts.
    Value* Compute(const Value& left, const Value& right) const override;
    void CheckTypes(Expression* left, Expression* right) const override;

private:
    // "$v = $v + x" building a text: the variable's old text is about to be replaced, so it is
    // extended in place instead of copied. Null when the line is of any other form.
    Expression* AppendInPlace(const Line& line);
};

class SubtractionExpression : public ArithmeticExpression {
public:
    SubtractionExpression(Token* token, Expression* context) : ArithmeticExpression(token, u"-") {
        LinkExpression(this, context);
    }
    const std::u16string& GetClassName() const override { return ClassNames::SubtractionExpression; }
    int32_t GetRunPriority() const override { return 6; }

protected:
    Value* Compute(const Value& left, const Value& right) const override;
};

class MultiplicationExpression : public ArithmeticExpression {
public:
    MultiplicationExpression(Token* token, Expression* context) : ArithmeticExpression(token, u"*") {
        LinkExpression(this, context);
    }
    const std::u16string& GetClassName() const override { return ClassNames::MultiplicationExpression; }
    int32_t GetRunPriority() const override { return 7; }

protected:
    Value* Compute(const Value& left, const Value& right) const override;
};

class DivisionExpression : public ArithmeticExpression {
public:
    DivisionExpression(Token* token, Expression* context) : ArithmeticExpression(token, u"/") {
        LinkExpression(this, context);
    }
    const std::u16string& GetClassName() const override { return ClassNames::DivisionExpression; }
    int32_t GetRunPriority() const override { return 7; }

protected:
    // Always a double result; a zero divisor throws "Divide by zero.".
    Value* Compute(const Value& left, const Value& right) const override;
};

} // namespace Larkwheel
