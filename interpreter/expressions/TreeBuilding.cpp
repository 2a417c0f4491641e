#include "interpreter/expressions/TreeBuilding.h"

#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "interpreter/Entity.h"
#include "interpreter/TextCase.h"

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

// The item as the script writes it: a keyword or operator in the script's own letter case, a
// variable or call by its whole name.
std::u16string ShownText(const Expression& item) {
    std::u16string written = item.token->entity->GetText();
    std::u16string shown = item.GetText();
    return shown.empty() || ToLowerCopy(shown) == ToLowerCopy(written) ? written : shown;
}

std::u16string LineText(const Expression& item) {
    return Helper::IntToWString(item.parser->LineOf(*item.token->entity));
}

// In a block: an operator or "," after a line break or ";" is linked after the separator, on no
// statement's line, so neither the check nor the run would ever reach it.
void RefuseStatementBeginningWithOperator(const Expression& built, const Expression& before) {
    if (before.Is(NodeKind::NextVerticalExpression) && before.next == &built) {
        throw Helper::Exception(u"Syntax error: the statement on line " + LineText(built) +
                                u" begins with '" + ShownText(built) + u"' and would never run.");
    }
}

// In parentheses: only the first line counts (the group's value, a call's arguments, a
// condition), so nothing may stand after a line break, a ";" or a construct that ends it.
void RefuseUncountedPart(Expression& built, bool partEnded) {
    if (partEnded || StartsNewStatement(&built)) {
        throw Helper::Exception(u"Syntax error: the '" + ShownText(built) + u"' on line " + LineText(built) +
                                u" would never count: what parentheses hold ends at a line break, a ';' or "
                                u"the end of a construct.");
    }
}

} // namespace

Token* TakeInUntil(Token* continuation, Expression* predecessor, const std::u16string& closing,
                   const std::u16string& missingClosing, std::vector<Expression*>* statements) {
    const bool inGroup = statements == nullptr;
    bool partEnded = inGroup && predecessor->Is(NodeKind::NextVerticalExpression);
    // Every token of the group or block is compared: its entity's text is read where it stands.
    while (continuation->entity->View() != closing) {
        Token* token = continuation;
        continuation = token->CreateExpression(predecessor);
        Expression* built = token->expression;
        if (built != nullptr && !built->IsComment()) {
            if (built->Is(NodeKind::NextVerticalExpression)) {
                partEnded = partEnded || inGroup;
            } else if (inGroup) {
                RefuseUncountedPart(*built, partEnded);
            } else {
                RefuseStatementBeginningWithOperator(*built, *predecessor);
            }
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
