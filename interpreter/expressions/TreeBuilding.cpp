#include "interpreter/expressions/TreeBuilding.h"

#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "interpreter/Entity.h"

namespace Larkwheel::TreeBuilding {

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

// Whether the linking rule made `item` the next statement of the line before it. An item linked
// as the next item of a line is none, which spares the walk back to that line's start.
bool StartsNewStatement(Expression* item) {
    Expression* before = item->previous;
    if (before == nullptr || before->next == item) {
        return false;
    }
    return FindLineStart(before)->NextStatement() == item;
}

} // namespace

Token* TakeInUntil(Token* continuation, Expression* predecessor, const std::u16string& closing,
                   const std::u16string& missingClosing, std::vector<Expression*>* statements) {
    // Every token of the group or block is compared: its entity's text is read where it stands.
    while (continuation->entity->View() != closing) {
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

NestingLevel::NestingLevel(ParseContext* parser) : parser_(parser) {
    // The script's own block is the first level entered and does not count.
    if (++parser_->nestingDepth > kMaxNestingDepth + 1) {
        --parser_->nestingDepth;
        throw Helper::Exception(u"Syntax error: blocks and parentheses are nested more than " +
                                Helper::Utf8ToWide(std::to_string(kMaxNestingDepth)) + u" levels deep.");
    }
}

NestingLevel::~NestingLevel() {
    --parser_->nestingDepth;
}

} // namespace Larkwheel::TreeBuilding
