/*
 * Builds and checks the If, ElseIf and Else keywords. If and ElseIf take in a condition group and
 * a block through ConstructExpression's branch building, then share its branch check. ElseIf and
 * Else first look back past skippable items for an If or ElseIf standing just before them, and
 * throw otherwise. Else has no condition, so it only takes in and checks its block.
 */
#include "interpreter/expressions/ConditionalExpressions.h"

#include "helpers/Exception.h"
#include "interpreter/Token.h"

namespace Larkwheel {

namespace {

// An Else is not a partner, so "Else" followed by "ElseIf" or by another "Else" fails the check.
bool IsBranch(const Expression* item) {
    return item->Is(NodeKind::IfExpression) || item->Is(NodeKind::ElseIfExpression);
}

// The If or ElseIf an ElseIf or Else belongs to: the nearest expression before it, passing over
// line breaks and ";".
bool HasPartner(const Expression* construct) {
    const Expression* item = construct->previous;
    while (item != nullptr && item->IsSkippable()) {
        item = item->previous;
    }
    return item != nullptr && IsBranch(item);
}

} // namespace

IfExpression::IfExpression(Token* token, Expression* context) : ConstructExpression(token, u"If") {
    BuildBranch(context);
}

Expression* IfExpression::Check(Line& line) {
    CheckBranch(line);
    return nullptr;
}

ElseIfExpression::ElseIfExpression(Token* token, Expression* context)
    : ConstructExpression(token, u"ElseIf") {
    BuildBranch(context);
}

Expression* ElseIfExpression::Check(Line& line) {
    if (!HasPartner(this)) {
        throw Helper::Exception(u"ElseIf expression must follow after If or another ElseIf expression.");
    }
    CheckBranch(line);
    return nullptr;
}

ElseExpression::ElseExpression(Token* token, Expression* context) : ConstructExpression(token, u"Else") {
    SetNextToken(TakeInBlock(token->next, this, u"Else keyword is missing the {} block."));
    LinkExpression(this, context);
}

Expression* ElseExpression::Check(Line&) {
    if (!HasPartner(this)) {
        throw Helper::Exception(u"Else expression must follow after If or ElseIf expression.");
    }
    CheckBlock(Body());
    Consume(this);
    return nullptr;
}

} // namespace Larkwheel
