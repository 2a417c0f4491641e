/*
 * Tokens for parentheses and braces. An opening one builds its container once. A closing one met
 * by the builder records the item it stands for and continues with the token after it.
 */
#include "interpreter/tokens/BracketTokens.h"

#include "interpreter/expressions/HorizontalContainer.h"
#include "interpreter/expressions/VerticalContainer.h"
#include "interpreter/tokens/TokenMatching.h"

namespace Larkwheel {

using TokenMatching::Is;

Token* Parentheses::Match(ParseContext* parser, Entity*& cursor) {
    return Is(cursor, u"(") || Is(cursor, u")") ? new Parentheses(parser, cursor) : nullptr;
}

Token* Parentheses::CreateExpression(Expression* context) {
    if (Is(entity, u"(")) {
        return BuildOnce<HorizontalContainer>(context, true);
    }
    if (IsBuilt()) {
        return Continuation();
    }
    // A ")" stands for the item after the context in its line, and a "}" stands for the context's
    // next statement. With no context, either one stands for nothing.
    return Built(context != nullptr ? context->next : nullptr, next);
}

Token* CurlyBrackets::Match(ParseContext* parser, Entity*& cursor) {
    return Is(cursor, u"{") || Is(cursor, u"}") ? new CurlyBrackets(parser, cursor) : nullptr;
}

Token* CurlyBrackets::CreateExpression(Expression* context) {
    if (Is(entity, u"{")) {
        return BuildOnce<VerticalContainer>(context, true);
    }
    if (IsBuilt()) {
        return Continuation();
    }
    return Built(context != nullptr ? context->NextStatement() : nullptr, next);
}

} // namespace Larkwheel
