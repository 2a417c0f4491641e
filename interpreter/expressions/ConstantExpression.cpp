#include "interpreter/expressions/ConstantExpression.h"

#include "interpreter/ConstantToken.h"
#include "interpreter/Entity.h"
#include "interpreter/TextCase.h"
#include "interpreter/Token.h"
#include "interpreter/expressions/Results.h"

namespace Larkwheel {

ConstantExpression::ConstantExpression(Token* token, Expression* predecessor) : Expression(token) {
    text = token->entity->View();
    evaluable = true;
    LinkExpression(this, predecessor);
}

std::u16string ConstantExpression::GetDataType() {
    // Only the constant token kinds build constants.
    return static_cast<const ConstantToken*>(token)->ValueType();
}

Value* ConstantExpression::BuildValue() {
    std::u16string type = GetDataType();
    std::u16string source = token->entity->GetText();
    if (type == TypeNames::String) {
        std::u16string content = source.size() >= 2 ? source.substr(1, source.size() - 2) : std::u16string();
        // Every escape begins with "^^": a text without a "^" has none, and a long one is not
        // copied once per kind of escape.
        if (content.find(u'^') != std::u16string::npos) {
            content = ReplaceAllNoCase(content, u"^^r", u"\r");
            content = ReplaceAllNoCase(content, u"^^n", u"\n");
            content = ReplaceAllNoCase(content, u"^^l", u"\r\n");
            content = ReplaceAllNoCase(content, u"^^t", u"\t");
        }
        return new Value(TypeNames::String, std::move(content));
    }
    if (type == TypeNames::Numeric) {
        // The number keeps the exact text of its digits.
        return new Value(TypeNames::Numeric, source);
    }
    return Value::CreateBool(ToLowerCopy(source) == u"true");
}

const std::shared_ptr<Value>& ConstantExpression::RunValue() {
    if (!runValue_) {
        runValue_ = ShareValue(BuildValue()); // the count block from the pools
        runValue_->RememberIntegerReading();
    }
    return runValue_;
}

Expression* ConstantExpression::Check(Line&) {
    Value* built = BuildValue();
    Consume(this);
    return EvaluatedExpression::Create(parser, NodeKind::None, built);
}

} // namespace Larkwheel
