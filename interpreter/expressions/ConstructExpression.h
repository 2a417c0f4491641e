#pragma once

#include "interpreter/Expression.h"

#include <string>

namespace Larkwheel {

// What the keyword constructs share: while built they take in their group in parentheses and
// their block in braces; they stand first in their line, use no neighbour and return no result.
class ConstructExpression : public Expression {
public:
    // The first result inside a group's check or run result (the condition's value), or null.
    static Expression* FirstInnerResult(Expression* groupResult);

protected:
    // `keyword` is a text constant.
    ConstructExpression(Token* token, std::u16string_view keyword);

    // Builds the group after the keyword (skipping line breaks and comments when `skip`), which
    // must be a HorizontalContainer; throws `failure` otherwise. Returns the token after it.
    Token* TakeInCondition(bool skip, const std::u16string& failure);
    // Builds the block from `from` on with `context`, skipping line breaks and comments; it must be
    // a VerticalContainer and becomes the body. Returns the token after the block.
    Token* TakeInBlock(Token* from, Expression* context, const std::u16string& failure);

    // Checks that the condition group gave a group result with a first part.
    void CheckCondition(const std::u16string& keyword);
    // After CheckCondition: the condition's value must have the type "bool".
    void RequireBoolCondition(const std::u16string& keyword);

    // If and ElseIf: the group after the keyword, then the block; `context` is linked last.
    void BuildBranch(Expression* context);
    // If and ElseIf: the check once the partner test has passed.
    void CheckBranch(Line& line);
};

} // namespace Larkwheel
