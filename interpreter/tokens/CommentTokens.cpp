/*
 * Turns entities already flagged as line or block comments into comment tokens, each of which
 * builds its comment expression node through BuildOnce.
 */
#include "interpreter/tokens/CommentTokens.h"

#include "helpers/Exception.h"
#include "interpreter/Entity.h"
#include "interpreter/expressions/CommentExpressions.h"

namespace Larkwheel {

Token* LineComment::Match(ParseContext* parser, Entity*& cursor) {
    return cursor->isLineComment ? new LineComment(parser, cursor) : nullptr;
}

Token* LineComment::CreateExpression(Expression* context) {
    return BuildOnce<LineCommentExpression>(context, false);
}

Token* MultilineComment::Match(ParseContext* parser, Entity*& cursor) {
    if (!cursor->isBlockComment) {
        return nullptr;
    }
    // This is checked only after the block flag, so an unclosed block comment throws instead of
    // returning null the way a non-match does.
    if (!cursor->isClosed) {
        throw Helper::Exception(u"Multiline comment is not closed.");
    }
    return new MultilineComment(parser, cursor);
}

Token* MultilineComment::CreateExpression(Expression* context) {
    return BuildOnce<MultilineCommentExpression>(context, false);
}

} // namespace Larkwheel
