/*
 * Builds and checks a group in parentheses. The constructor builds the inner tokens with the group
 * as their context while `building` is true, takes the first non-comment expression as its
 * argument container and passes over the closing ")". Check checks that inner line and returns a
 * none-valued result. That result's argument container is the inner check result, which conditions
 * and calls then read.
 */
#include "interpreter/expressions/HorizontalContainer.h"

#include "helpers/Exception.h"
#include "interpreter/expressions/Results.h"
#include "interpreter/expressions/TreeBuilding.h"

namespace Larkwheel {

namespace {
const std::u16string kFailedBody = u"Failed to parse the body of the () block.";
}

HorizontalContainer::HorizontalContainer(Token* token, Expression* predecessor) : Expression(token) {
    evaluable = true;
    if (token->next == nullptr) {
        throw Helper::Exception(kFailedBody);
    }
    TreeBuilding::NestingLevel level(parser);
    building = true;
    Token* continuation = token->next->CreateExpression(this);
    Expression* first = TreeBuilding::FirstNonComment(token->next);
    if (first != nullptr) {
        SetArgumentContainer(first);
    }
    if (continuation == nullptr) {
        throw Helper::Exception(kFailedBody);
    }
    if (first == nullptr) {
        // "()": the ")" (after any comments) has been built and passed over already.
        Token* closing = TreeBuilding::SkipCommentTokens(token->next);
        SetNextToken(closing != nullptr ? closing->next : continuation);
    } else {
        // The ")" that is returned is passed over by making the token after it the group's next
        // token.
        Token* closing =
            TreeBuilding::TakeInUntil(continuation, first, u")", u"Syntax error: Missing ')'.", nullptr);
        SetNextToken(closing->next);
    }
    building = false;
    LinkExpression(this, predecessor);
}

Expression* HorizontalContainer::Check(Line&) {
    if (ArgumentContainer() == nullptr) {
        Consume(this);
        return nullptr;
    }
    Expression* inner = ArgumentContainer();
    CheckBlock(inner);
    Consume(this);
    Expression* result =
        EvaluatedExpression::Create(parser, NodeKind::HorizontalContainer, Value::CreateNone());
    Expression* first = inner->GetCheckResult();
    result->SetArgumentContainer(first);
    return result;
}

// A group reads as the value of its first inner expression, so "(x)" gives the value of x.
Value* HorizontalContainer::GetValue() {
    if (ArgumentContainer() != nullptr) {
        return ArgumentContainer()->GetValue();
    }
    return Expression::GetValue();
}

std::u16string HorizontalContainer::GetDataType() {
    if (ArgumentContainer() == nullptr) {
        throw Helper::Exception(u"Empty () not allowed.");
    }
    return ArgumentContainer()->GetDataType();
}

} // namespace Larkwheel
