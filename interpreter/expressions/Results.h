#pragma once

#include "interpreter/ClassNames.h"
#include "interpreter/Expression.h"

namespace Larkwheel {

// What the two kinds of result items add to a node: the class of the item they stand for. Only
// results carry it, so the tree's nodes do without.
class ResultExpression : public Expression {
public:
    const std::u16string& GetOriginClassName() const override;
    // `className` must be a constant of ClassNames (kept by reference) or empty.
    void SetOriginClassName(const std::u16string& className) {
        originClass_ = className.empty() ? nullptr : &className;
    }

protected:
    ResultExpression() : Expression(nullptr) {}

private:
    void ClearResultState() override;

    // Null for none.
    const std::u16string* originClass_ = nullptr;
};

// The result item of a check step. A group's result reads as its first inner result's value.
class EvaluatedExpression : public ResultExpression {
public:
    EvaluatedExpression(Parser* parser, Value* value)
        : EvaluatedExpression(parser, std::u16string(), value) {}
    static EvaluatedExpression* Create(Parser* parser, const std::u16string& originClassName, Value* value);

    std::u16string GetDataType() override { return GetValue()->Type(); }
    const std::u16string& GetClassName() const override { return ClassNames::EvaluatedExpression; }
    Value* GetValue() override;

private:
    EvaluatedExpression(Parser* parser, const std::u16string& originClassName, Value* value);
};

// The result item of a run step; belongs to the line start whose run made it.
class AccumulatedExpression : public ResultExpression {
public:
    AccumulatedExpression(Parser* parser, Value* value)
        : AccumulatedExpression(parser, std::u16string(), value) {}
    static AccumulatedExpression* Create(Parser* parser, const std::u16string& originClassName, Value* value);
    // The same with a value shared with others.
    static AccumulatedExpression* Create(Parser* parser, const std::u16string& originClassName,
                                         std::shared_ptr<Value> value);

    std::u16string GetDataType() override { return GetValue()->Type(); }
    const std::u16string& GetClassName() const override { return ClassNames::AccumulatedExpression; }
    Value* GetValue() override;

private:
    AccumulatedExpression(Parser* parser, const std::u16string& originClassName, Value* value);
};

// The run results' values "true" and "false", one of each for the process: shared values are never
// changed in place, so every comparison of every run can hand out the same two.
const std::shared_ptr<Value>& SharedBoolValue(bool value);
// The "none" value of every group's run result, which reads through to its inner result and is
// never handed on to a variable.
const std::shared_ptr<Value>& SharedNoneValue();

// Makes the result of a check step (checking true) or of a run step.
Expression* MakeResult(bool checking, Parser* parser, const std::u16string& originClassName, Value* value);

} // namespace Larkwheel
