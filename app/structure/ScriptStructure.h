#pragma once

#include "interpreter/LarkwheelParser.h"
#include "interpreter/StatementOutline.h"

#include <memory>
#include <string>
#include <vector>

class CLarkwheelSyntaxDoc;

// The statement structure of a script, as the structure views show it: the script parsed and the
// outline of its statements (each statement's children are the statements of its block).
class ScriptStructure {
public:
    // Parses the script; throws Larkwheel::Helper::Exception when it does not parse.
    explicit ScriptStructure(const std::u16string& script);

    // The outline's root (the script's own block), or null for an empty script.
    Larkwheel::StatementNode* Root() const { return root_.get(); }
    static std::u16string Label(Larkwheel::StatementNode* node) { return Larkwheel::GetStatementText(node); }

private:
    struct FreeTree {
        void operator()(Larkwheel::StatementNode* node) const { Larkwheel::FreeStatementTree(node); }
    };

    Larkwheel::LarkwheelParser parser_; // the outline points into its expressions
    std::unique_ptr<Larkwheel::StatementNode, FreeTree> root_;
};

// One box of the visual layout: a statement, 500 by 30, its block's statements 80 to the right.
struct DiagramBox {
    int left = 0;
    int top = 0;
    int depth = 0;
    std::u16string label;
};

constexpr int kDiagramBoxWidth = 500;
constexpr int kDiagramBoxHeight = 30;
constexpr int kDiagramIndent = 80;
constexpr int kDiagramGap = 10;

// The boxes in the order they are placed: the root at (10, 10); a statement's first child 80 to
// the right of it and 10 below it; each following sibling at its previous sibling's left, 10 below
// the last box of that sibling's statements.
std::vector<DiagramBox> LayoutDiagram(Larkwheel::StatementNode* root);

// The script of a document for the structure views: its initial text, else its file.
std::u16string DocumentScript(const CLarkwheelSyntaxDoc& document);
