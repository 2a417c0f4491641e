#include "interpreter/expressions/Results.h"

namespace Larkwheel {

namespace {

void InitializeResult(ResultExpression* result, const std::u16string& originClassName, Value* value) {
    result->SetOriginClassName(originClassName);
    result->value.reset(value);
}

// A group's result stands for the first result inside the group.
Expression* GroupInnerResult(Expression* result) {
    bool isGroup = result->GetOriginClassName() == ClassNames::HorizontalContainer;
    return isGroup ? result->argumentContainer : nullptr;
}

} // namespace

const std::u16string& ResultExpression::GetOriginClassName() const {
    return originClass_ != nullptr ? *originClass_ : Expression::GetOriginClassName();
}

void ResultExpression::ClearResultState() {
    Expression::ClearResultState();
    originClass_ = nullptr;
}

EvaluatedExpression::EvaluatedExpression(Parser* parser, const std::u16string& originClassName,
                                         Value* value) {
    InitializeResult(this, originClassName, value);
    AttachTo(parser);
}

EvaluatedExpression* EvaluatedExpression::Create(Parser* parser, const std::u16string& originClassName,
                                                 Value* value) {
    return new EvaluatedExpression(parser, originClassName, value);
}

Value* EvaluatedExpression::GetValue() {
    Expression* inner = GroupInnerResult(this);
    return inner ? inner->GetValue() : Expression::GetValue();
}

AccumulatedExpression::AccumulatedExpression(Parser* parser, const std::u16string& originClassName,
                                             Value* value) {
    InitializeResult(this, originClassName, value);
    AttachTo(parser);
    AdoptRunResult(parser, this);
}

AccumulatedExpression* AccumulatedExpression::Create(Parser* parser, const std::u16string& originClassName,
                                                     Value* value) {
    // Only run results are ever kept for reuse, so a spare is an AccumulatedExpression.
    if (Expression* spare = TakeSpareRunResult(parser)) {
        auto* result = static_cast<AccumulatedExpression*>(spare);
        InitializeResult(result, originClassName, value);
        AdoptRunResult(parser, result);
        return result;
    }
    return new AccumulatedExpression(parser, originClassName, value);
}

AccumulatedExpression* AccumulatedExpression::Create(Parser* parser, const std::u16string& originClassName,
                                                     std::shared_ptr<Value> value) {
    AccumulatedExpression* result = Create(parser, originClassName, nullptr);
    result->value = std::move(value);
    return result;
}

Value* AccumulatedExpression::GetValue() {
    Expression* inner = GroupInnerResult(this);
    return inner ? inner->GetValue() : Expression::GetValue();
}

// The shared values are read by every thread that runs a script: each is made with its text, so
// that no read of theirs writes one.
const std::shared_ptr<Value>& SharedBoolValue(bool value) {
    static const std::shared_ptr<Value> trueValue(Value::CreateBool(true));
    static const std::shared_ptr<Value> falseValue(Value::CreateBool(false));
    return value ? trueValue : falseValue;
}

const std::shared_ptr<Value>& SharedNoneValue() {
    static const std::shared_ptr<Value> noneValue(Value::CreateNone());
    return noneValue;
}

Expression* MakeResult(bool checking, Parser* parser, const std::u16string& originClassName, Value* value) {
    if (checking) {
        return EvaluatedExpression::Create(parser, originClassName, value);
    }
    return AccumulatedExpression::Create(parser, originClassName, value);
}

} // namespace Larkwheel
