#include "interpreter/Token.h"

#include "interpreter/Entity.h"
#include "interpreter/Expression.h"

namespace Larkwheel {

Token::Token(Parser* parser, Entity* entity) : parser(parser), entity(entity) {
    if (entity != nullptr) {
        entity->token = this;
    }
}

Token* Token::Continuation() const {
    switch (continuation_) {
    case ContinueWith::TokenNext:
        return next;
    case ContinueWith::ExpressionNext:
        return expression->nextToken;
    case ContinueWith::NotBuilt:
        break;
    }
    return nullptr;
}

Token* Token::Built(Expression* built, Token* continueWith) {
    expression = built;
    // A null continuation after a built node is the end of the token list either way.
    bool afterNode = built != nullptr && continueWith == built->nextToken && continueWith != next;
    continuation_ = afterNode ? ContinueWith::ExpressionNext : ContinueWith::TokenNext;
    return continueWith;
}

} // namespace Larkwheel
