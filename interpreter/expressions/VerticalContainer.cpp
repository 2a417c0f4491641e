/*
 * Builds a brace block from the tokens after its "{" and checks it one statement at a time. The
 * constructor builds the first token with the block as context and records the first expression
 * that is not a comment as both the body and the first statement. It then takes in the rest up to
 * "}", collecting each new statement, and building goes on after the "}".
 */
#include "interpreter/expressions/VerticalContainer.h"

#include "helpers/Exception.h"
#include "interpreter/expressions/TreeBuilding.h"

namespace Larkwheel {

namespace {
const std::u16string kFailedBody = u"Failed to parse the body of the {} block.";
}

VerticalContainer::VerticalContainer(Token* token, Expression* predecessor) : Expression(token) {
    evaluable = true;
    if (token->next == nullptr) {
        throw Helper::Exception(kFailedBody);
    }
    // The nesting count lasts until the constructor returns or throws, so the depth covers only
    // the taking-in of this block's tokens.
    TreeBuilding::NestingLevel level(parser);
    building = true;
    Token* continuation = token->next->CreateExpression(this);
    if (continuation == nullptr) {
        throw Helper::Exception(kFailedBody);
    }
    Expression* first = TreeBuilding::FirstNonComment(token->next);
    if (first == nullptr) {
        throw Helper::Exception(kFailedBody);
    }
    SetOwnBody(first);
    statements.push_back(first);
    Token* closing =
        TreeBuilding::TakeInUntil(continuation, first, u"}", u"Syntax error: Missing '}'.", &statements);
    building = false;
    SetNextToken(closing->next);
    LinkExpression(this, predecessor);
}

VerticalContainer::~VerticalContainer() = default;

Expression* VerticalContainer::Check(Line&) {
    // Statements are checked in source order, and the block leaves no result item in its line.
    for (Expression* statement : statements) {
        CheckStatement(statement);
    }
    return nullptr;
}

std::u16string VerticalContainer::GetDataType() {
    if (Body() == nullptr) {
        throw Helper::Exception(u"Empty {} not allowed.");
    }
    return Body()->GetDataType();
}

} // namespace Larkwheel
