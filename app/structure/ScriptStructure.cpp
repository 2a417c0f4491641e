/*
 * Builds a script's statement outline and lays it out as diagram boxes. The constructor parses
 * first and then builds the outline from the parse result. LayoutDiagram walks the outline
 * depth-first: Place puts one statement's box, and PlaceSiblings walks a chain of siblings. Each
 * returns the bottom of the last box it placed, so the next sibling starts below everything placed
 * above it.
 */
#include "app/structure/ScriptStructure.h"

#include "app/editor/ScriptFile.h"
#include "app/editor/SyntaxDoc.h"

ScriptStructure::ScriptStructure(const std::u16string& script) {
    parser_.Parse(script);
    // This must follow the parse, because the tree is built from parser_.root and points into the
    // parser's expressions. Since parser_ is declared before root_, the tree is freed before the
    // parser.
    root_.reset(Larkwheel::BuildStatementTree(parser_.root));
}

namespace {

// Places the node and its block's statements; answers the bottom of the last box placed.
int Place(Larkwheel::StatementNode* node, int left, int top, int depth, std::vector<DiagramBox>& boxes);

int PlaceSiblings(Larkwheel::StatementNode* first, int left, int top, int depth,
                  std::vector<DiagramBox>& boxes) {
    int bottom = top;
    for (Larkwheel::StatementNode* node = first; node != nullptr; node = node->nextSibling) {
        bottom = Place(node, left, top, depth, boxes);
        // Example: the root at top 10 with one child. The root box spans 10 to 40, and the child
        // sits at left 90, top 50, ending at 80, so the root's next sibling starts at top 90.
        top = bottom + kDiagramGap;
    }
    return bottom;
}

int Place(Larkwheel::StatementNode* node, int left, int top, int depth, std::vector<DiagramBox>& boxes) {
    boxes.push_back({left, top, depth, ScriptStructure::Label(node)});
    int bottom = top + kDiagramBoxHeight;
    if (node->firstChild != nullptr) {
        bottom =
            PlaceSiblings(node->firstChild, left + kDiagramIndent, bottom + kDiagramGap, depth + 1, boxes);
    }
    return bottom;
}

} // namespace

std::vector<DiagramBox> LayoutDiagram(Larkwheel::StatementNode* root) {
    std::vector<DiagramBox> boxes;
    if (root != nullptr) {
        // An empty script, whose root is null, gives no boxes.
        PlaceSiblings(root, 10, 10, 0, boxes);
    }
    return boxes;
}

std::u16string DocumentScript(const CLarkwheelSyntaxDoc& document) {
    // An initial text wins over the file; with neither, the empty initial text is returned and no
    // file is read.
    if (!document.GetInitialText().empty() || document.GetFilePath().empty()) {
        return document.GetInitialText();
    }
    return ReadScriptFile(document.GetFilePath());
}
