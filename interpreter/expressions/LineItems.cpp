#include "interpreter/expressions/LineItems.h"

#include "interpreter/expressions/Results.h"

namespace Larkwheel {

namespace {

// One behaviour for "In" and ",": only the item itself is used up.
Expression* LeaveMarker(Expression* item, bool checking) {
    item->mark->consumed = true;
    return MakeResult(checking, item->parser, item->GetKind(), Value::CreateNone());
}

} // namespace

InExpression::InExpression(Token* token, Expression* context) : Expression(token) {
    text = u"In";
    evaluable = true;
    LinkExpression(this, context);
}

Expression* InExpression::Evaluate(Line&) {
    return LeaveMarker(this, false);
}

Expression* InExpression::Check(Line&) {
    return LeaveMarker(this, true);
}

DividerExpression::DividerExpression(Token* token, Expression* context) : Expression(token) {
    text = u",";
    evaluable = true;
    LinkExpression(this, context);
}

Expression* DividerExpression::Evaluate(Line&) {
    return LeaveMarker(this, false);
}

Expression* DividerExpression::Check(Line&) {
    return LeaveMarker(this, true);
}

NextVerticalExpression::NextVerticalExpression(Token* token, Expression* context) : Expression(token) {
    LinkExpression(this, context);
}

} // namespace Larkwheel
