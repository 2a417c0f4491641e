#include "interpreter/expressions/ConstantExpression.h"

#include "helpers/Exception.h"
#include "interpreter/ConstantToken.h"
#include "interpreter/Entity.h"
#include "interpreter/TextCase.h"
#include "interpreter/Token.h"
#include "interpreter/expressions/Results.h"

#include <limits>
#include <string_view>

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

namespace {

constexpr std::u16string_view kLargestWhole = u"9223372036854775807";
constexpr std::u16string_view kLeastMagnitude = u"9223372036854775808";

enum class WholeFit { Fits, LeastMagnitude, TooLarge };

// How the digits of a whole number (no decimal point, no sign) fit the 64-bit integers.
WholeFit FitOfWhole(std::u16string_view digits) {
    const size_t first = digits.find_first_not_of(u'0');
    const std::u16string_view significant = first == std::u16string_view::npos ? u"" : digits.substr(first);
    if (significant.size() != kLargestWhole.size()) {
        return significant.size() < kLargestWhole.size() ? WholeFit::Fits : WholeFit::TooLarge;
    }
    if (significant <= kLargestWhole) {
        return WholeFit::Fits;
    }
    return significant == kLeastMagnitude ? WholeFit::LeastMagnitude : WholeFit::TooLarge;
}

bool IsWholeNumberText(std::u16string_view text) {
    return !text.empty() && text.find_first_not_of(u"0123456789") == std::u16string_view::npos;
}

} // namespace

bool ConstantExpression::IsLeastMagnitude() {
    const std::u16string_view written = token->entity->View();
    if (GetDataType() != TypeNames::Numeric || !IsWholeNumberText(written)) {
        return false;
    }
    const WholeFit fit = FitOfWhole(written);
    if (fit == WholeFit::Fits) {
        return false;
    }
    const bool afterMinus =
        previous != nullptr && previous->next == this && previous->Is(NodeKind::SubtractionExpression);
    if (fit == WholeFit::LeastMagnitude && afterMinus) {
        return true;
    }
    // Read on the integer path, the number would be clamped to the largest whole number without a word.
    throw Helper::Exception(u"Syntax error: the whole number " + std::u16string(written) +
                            u" does not fit in 64 bits: whole numbers run from -9223372036854775808 to "
                            u"9223372036854775807.");
}

const std::shared_ptr<Value>& ConstantExpression::RunValue() {
    if (!runValue_) {
        runValue_ = ShareValue(BuildValue()); // the count block from the pools
        if (IsLeastMagnitude()) {
            runValue_->RememberIntegerReadingAs(std::numeric_limits<int64_t>::min());
        } else {
            runValue_->RememberIntegerReading();
        }
    }
    return runValue_;
}

Expression* ConstantExpression::Check(Line&) {
    IsLeastMagnitude();
    Value* built = BuildValue();
    Consume(this);
    return EvaluatedExpression::Create(parser, NodeKind::None, built);
}

} // namespace Larkwheel
