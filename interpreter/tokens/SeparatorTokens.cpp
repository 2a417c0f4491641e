/*
 * Matches the comma, semicolon and newline entities one at a time. The comma builds a divider node
 * with false, while semicolon and newline both build the same NextVerticalExpression with true, so
 * either of them ends a line in the same way.
 */
#include "interpreter/tokens/SeparatorTokens.h"

#include "interpreter/expressions/LineItems.h"
#include "interpreter/tokens/TokenMatching.h"

namespace Larkwheel {

using TokenMatching::Is;

Token* Comma::Match(ParseContext* parser, Entity*& cursor) {
    return Is(cursor, u",") ? new Comma(parser, cursor) : nullptr;
}

Token* Comma::CreateExpression(Expression* context) {
    return BuildOnce<DividerExpression>(context, false);
}

Token* Semicolon::Match(ParseContext* parser, Entity*& cursor) {
    return Is(cursor, u";") ? new Semicolon(parser, cursor) : nullptr;
}

Token* Semicolon::CreateExpression(Expression* context) {
    return BuildOnce<NextVerticalExpression>(context, true);
}

// A newline is recognized by the entity's flag, not by its text.
Token* Newline::Match(ParseContext* parser, Entity*& cursor) {
    return cursor->isNewline ? new Newline(parser, cursor) : nullptr;
}

Token* Newline::CreateExpression(Expression* context) {
    return BuildOnce<NextVerticalExpression>(context, true);
}

} // namespace Larkwheel
