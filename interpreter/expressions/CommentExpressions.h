#pragma once

#include "interpreter/Expression.h"

namespace Larkwheel {

// A comment takes no part in evaluation: it is chained to the expression before it, and the
// expression after it is linked as if the comment were absent.
class CommentExpression : public Expression {
public:
    bool IsSkippable() const override { return true; }
    bool IsComment() const override { return true; }
    std::u16string GetDataType() override { return u"string"; }
    // A "string" value holding the comment's text.
    Value* GetValue() override;

protected:
    CommentExpression(Token* token, Expression* predecessor);
};

class LineCommentExpression : public CommentExpression {
public:
    LineCommentExpression(Token* token, Expression* predecessor) : CommentExpression(token, predecessor) {}
    NodeKind GetKind() const override { return NodeKind::LineCommentExpression; }
};

class MultilineCommentExpression : public CommentExpression {
public:
    MultilineCommentExpression(Token* token, Expression* predecessor)
        : CommentExpression(token, predecessor) {}
    NodeKind GetKind() const override { return NodeKind::MultilineCommentExpression; }
};

} // namespace Larkwheel
