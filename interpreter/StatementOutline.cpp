#include "interpreter/StatementOutline.h"

#include "helpers/TextConversion.h"
#include "interpreter/Expression.h"

namespace Larkwheel {

Expression* SkipStatementSeparators(Expression* expression) {
    while (expression != nullptr && expression->Is(NodeKind::NextVerticalExpression)) {
        expression = expression->NextStatement();
    }
    return expression;
}

Expression* FindFirstBodyStatement(Expression* expression) {
    while (expression != nullptr && expression->Is(NodeKind::VerticalContainer) &&
           expression->Body() != nullptr) {
        expression = expression->Body();
    }
    return SkipStatementSeparators(expression);
}

namespace {

// A block takes its first line break in as its body and is also linked to it as its next
// statement (the line break comes before the block knows it is its body). Only a statement after
// the block replaces that link; a block with nothing after it, such as the root, still points into
// itself and must not list its own statements again as its siblings.
Expression* StatementAfter(Expression* statement) {
    Expression* following = statement->NextStatement();
    if (following != nullptr && following == statement->Body() &&
        statement->Is(NodeKind::VerticalContainer)) {
        return nullptr;
    }
    return following;
}

} // namespace

void BuildStatementTreeLevel(StatementNode* node) {
    for (; node != nullptr; node = node->nextSibling) {
        Expression* statement = node->expression;
        if (statement->Body() != nullptr) {
            if (Expression* first = FindFirstBodyStatement(statement->Body())) {
                node->firstChild = new StatementNode{first, node, nullptr, nullptr, nullptr};
                BuildStatementTreeLevel(node->firstChild);
            }
        }
        Expression* following = StatementAfter(statement);
        Expression* sibling = following ? SkipStatementSeparators(following) : nullptr;
        if (sibling == nullptr) {
            return;
        }
        node->nextSibling = new StatementNode{sibling, nullptr, node, nullptr, nullptr};
    }
}

StatementNode* BuildStatementTree(Expression* root) {
    Expression* first = SkipStatementSeparators(root);
    if (first == nullptr) {
        return nullptr;
    }
    auto* node = new StatementNode{first, nullptr, nullptr, nullptr, nullptr};
    BuildStatementTreeLevel(node);
    return node;
}

void FreeStatementTree(StatementNode* node) {
    while (node != nullptr) {
        FreeStatementTree(node->firstChild);
        StatementNode* next = node->nextSibling;
        delete node;
        node = next;
    }
}

void AppendLineText(StatementNode* node, Expression* expression, std::u16string& text) {
    for (Expression* item = expression; item != nullptr;) {
        if (Expression* inner = item->ArgumentContainer()) {
            bool group = inner->Is(NodeKind::HorizontalContainer);
            if (group) {
                text += u"(";
            }
            text += inner->GetText() + u" ";
            AppendLineText(node, inner, text);
            if (group) {
                text += u")";
            }
        }
        item = item->next;
        if (item != nullptr) {
            text += u" " + item->GetText() + u" ";
        }
    }
}

std::u16string GetStatementText(StatementNode* node) {
    std::u16string text = u" " + node->expression->GetText() + u" ";
    AppendLineText(node, node->expression, text);
    return Helper::TrimChars(text, u" \t");
}

} // namespace Larkwheel
