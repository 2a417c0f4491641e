/*
 * Holds the building and checking that the keyword constructs share. While building,
 * TakeInCondition and TakeInBlock call each following token's CreateExpression until a
 * non-skippable expression appears, and demand a HorizontalContainer or a VerticalContainer. While
 * checking, the group is checked, its first inner result must exist and be a bool, and then the
 * block is checked. BuildBranch and CheckBranch run these steps in a fixed order for If and
 * ElseIf.
 */
#include "interpreter/expressions/ConstructExpression.h"

#include "helpers/Exception.h"
#include "interpreter/ParseContext.h"
#include "interpreter/Token.h"
#include "interpreter/expressions/VerticalContainer.h"

namespace Larkwheel {

namespace {

// Builds tokens from `from` on with `context` until one builds an expression that is not
// skippable (or skipping is off); `from` becomes the token after it.
Expression* BuildSkipping(Token*& from, Expression* context, bool skip) {
    while (from != nullptr) {
        Token* token = from;
        // CreateExpression returns the token to resume from, so `from` moves past everything that
        // token took in, such as a whole group; the built expression is read back from the token.
        from = token->CreateExpression(context);
        Expression* built = token->expression;
        if (!(skip && built != nullptr && built->IsSkippable())) {
            return built;
        }
    }
    return nullptr;
}

} // namespace

ConstructExpression::ConstructExpression(Token* token, std::u16string_view keyword) : Expression(token) {
    text = keyword;
    evaluable = true;
}

Token* ConstructExpression::TakeInCondition(bool skip, const std::u16string& failure) {
    Token* from = token->next;
    Expression* group = BuildSkipping(from, this, skip);
    if (group == nullptr || !group->Is(NodeKind::HorizontalContainer)) {
        throw Helper::Exception(failure);
    }
    SetArgumentContainer(group);
    return from;
}

Token* ConstructExpression::TakeInBlock(Token* from, Expression* context, const std::u16string& failure) {
    Expression* block = BuildSkipping(from, context, true);
    if (block == nullptr || !block->Is(NodeKind::VerticalContainer)) {
        throw Helper::Exception(failure);
    }
    SetBody(this, block);
    static_cast<VerticalContainer*>(block)->constructBody = true;
    return from;
}

Expression* ConstructExpression::FirstInnerResult(Expression* groupResult) {
    if (groupResult == nullptr || groupResult->GetOriginKind() != NodeKind::HorizontalContainer) {
        return nullptr;
    }
    return groupResult->ArgumentContainer();
}

void ConstructExpression::CheckCondition(const std::u16string& keyword) {
    Expression* condition = FirstInnerResult(ArgumentContainer()->GetCheckResult());
    if (condition == nullptr) {
        throw Helper::Exception(u"Invalid or missing () part for the " + keyword + u" keyword.");
    }
}

void ConstructExpression::RequireBoolCondition(const std::u16string& keyword) {
    // Dereferences the first inner result without a null test, so CheckCondition must have run
    // before it.
    if (FirstInnerResult(ArgumentContainer()->GetCheckResult())->GetValue()->Type() != TypeNames::Bool) {
        throw Helper::Exception(keyword + u" keyword condition is not a boolean expression.");
    }
}

void ConstructExpression::BuildBranch(Expression* context) {
    Token* afterGroup = TakeInCondition(true, GetText() + u" keyword is missing the condition expression.");
    SetNextToken(TakeInBlock(afterGroup, this, GetText() + u" keyword is missing the {} block."));
    LinkExpression(this, context);
}

void ConstructExpression::CheckBranch(Line& line) {
    // The group is checked first because CheckCondition and RequireBoolCondition read its check
    // result.
    CheckBlock(ArgumentContainer());
    // Any left operand found means something stands before the keyword in its line.
    if (LeftOperand(line, this) != nullptr) {
        throw Helper::Exception(GetText() + u" keyword must be a first expression in the line.");
    }
    CheckCondition(GetText());
    RequireBoolCondition(GetText());
    CheckBlock(Body());
    Consume(this);
}

} // namespace Larkwheel
