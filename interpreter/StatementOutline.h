#pragma once

#include <string>

namespace Larkwheel {

class Expression;

// One statement of the outline that the editor's hierarchy and diagram views show. The caller owns
// the whole outline (FreeStatementTree); it points into the parser's tree and is valid until the
// parser's next reset.
struct StatementNode {
    Expression* expression = nullptr; // the statement's line start
    StatementNode* parent = nullptr;  // set on the first child of a node only
    StatementNode* previousSibling = nullptr;
    StatementNode* nextSibling = nullptr;
    StatementNode* firstChild = nullptr;
};

// The outline of the statements under `root` (normally the parser's root): separators and the
// blocks' own containers are skipped, and the statements of a construct's block are its children.
StatementNode* BuildStatementTree(Expression* root);
// Deletes a node, its children and its following siblings.
void FreeStatementTree(StatementNode* node);
// The statement's line as one text, items framed by blanks, arguments inside "(" and ")".
std::u16string GetStatementText(StatementNode* node);

// The steps of the two operations.
Expression* SkipStatementSeparators(Expression* expression);
Expression* FindFirstBodyStatement(Expression* expression);
void BuildStatementTreeLevel(StatementNode* node);
void AppendLineText(StatementNode* node, Expression* expression, std::u16string& text);

} // namespace Larkwheel
