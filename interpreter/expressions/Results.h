#pragma once

#include "interpreter/ClassNames.h"
#include "interpreter/Expression.h"

namespace Larkwheel {

// The result item of a check step. A group's result reads as its first inner result's value.
class EvaluatedExpression : public Expression {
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
class AccumulatedExpression : public Expression {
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
