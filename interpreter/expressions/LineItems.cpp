/*
 * Defines "In", "," and the next-vertical marker as expressions. While checking, "In" and "," each
 * mark only themselves as used up, and each leaves a none-valued result that carries its own kind.
 */
#include "interpreter/expressions/LineItems.h"

#include "interpreter/expressions/Results.h"

namespace Larkwheel {

namespace {

// One behaviour for "In" and ",": only the item itself is used up.
Expression* LeaveMarker(Expression* item) {
    item->MarkUsedUp();
    return EvaluatedExpression::Create(item->parser, item->GetKind(), Value::CreateNone());
}

} // namespace

InExpression::InExpression(Token* token, Expression* context) : Expression(token) {
    text = u"In";
    evaluable = true;
    LinkExpression(this, context);
}

Expression* InExpression::Check(Line&) {
    return LeaveMarker(this);
}

DividerExpression::DividerExpression(Token* token, Expression* context) : Expression(token) {
    text = u",";
    evaluable = true;
    LinkExpression(this, context);
}

Expression* DividerExpression::Check(Line&) {
    return LeaveMarker(this);
}

// Unlike the other two, this marker sets no text and is not marked evaluable.
NextVerticalExpression::NextVerticalExpression(Token* token, Expression* context) : Expression(token) {
    LinkExpression(this, context);
}

} // namespace Larkwheel
