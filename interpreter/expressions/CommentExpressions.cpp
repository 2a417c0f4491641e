/*
 * Builds comment items that hang at the end of the preceding expression's comment chain instead of
 * joining the evaluation order. Their value is a string made lazily from the token's text.
 */
#include "interpreter/expressions/CommentExpressions.h"

#include "interpreter/Entity.h"
#include "interpreter/Token.h"

namespace Larkwheel {

CommentExpression::CommentExpression(Token* token, Expression* predecessor) : Expression(token) {
    if (predecessor == nullptr) {
        return;
    }
    Expression* tail = predecessor;
    while (Expression* further = tail->GetComments()) {
        tail = further;
    }
    tail->SetComments(this);
    // Following tokens are built with the predecessor as context, so the first non-comment item
    // links to the expression before the comment. Building stops after that item or at a token
    // that builds nothing.
    for (Token* following = token->next; following != nullptr; following = following->next) {
        following->CreateExpression(predecessor);
        Expression* built = following->expression;
        if (built == nullptr || !built->IsComment()) {
            break;
        }
    }
}

Value* CommentExpression::GetValue() {
    std::shared_ptr<Value>& value = OwnValue();
    if (!value) {
        value = ShareValue(Value::CreateString(token->entity->GetText()));
    }
    return value.get();
}

} // namespace Larkwheel
