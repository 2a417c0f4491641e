#include "interpreter/expressions/TreeBuilding.h"

#include "helpers/Exception.h"
#include "interpreter/Entity.h"

namespace Larkwheel::TreeBuilding {

std::u16string TokenText(const Token* token) {
    return token->entity->GetText();
}

Token* SkipCommentTokens(Token* first) {
    Token* token = first;
    while (token != nullptr && token->expression != nullptr && token->expression->IsComment()) {
        token = token->next;
    }
    return token;
}

Expression* FirstNonComment(Token* first) {
    Token* token = SkipCommentTokens(first);
    return token ? token->expression : nullptr;
}

namespace {

bool StartsNewStatement(Expression* item) {
    return item->previous != nullptr && FindLineStart(item->previous)->nextStatement == item;
}

} // namespace

Token* TakeInUntil(Token* continuation, Expression* predecessor, const std::u16string& closing,
                   const std::u16string& missingClosing, std::vector<Expression*>* statements) {
    while (TokenText(continuation) != closing) {
        Token* token = continuation;
        continuation = token->CreateExpression(predecessor);
        Expression* built = token->expression;
        if (built != nullptr && !built->IsComment()) {
            predecessor = built;
        }
        if (continuation == nullptr) {
            throw Helper::Exception(missingClosing);
        }
        if (statements != nullptr && predecessor != statements->back() && StartsNewStatement(predecessor)) {
            statements->push_back(predecessor);
        }
    }
    return continuation;
}

} // namespace Larkwheel::TreeBuilding
