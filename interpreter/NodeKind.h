#pragma once

#include <cstdint>
#include <string>

namespace Larkwheel {

// The kind of an expression node: the line engine, the step lists and the tree builder tell nodes
// apart by it. Each kind has the class name of ClassNames of the same spelling (ClassNameOf), which
// the editor's views and the messages show. None is the kind a result stands for when it stands for
// no node.
enum class NodeKind : uint8_t {
    None,
    AdditionExpression,
    SubtractionExpression,
    MultiplicationExpression,
    DivisionExpression,
    EqualsExpression,
    NotEqualsExpression,
    GreaterThanExpression,
    GreaterThanOrEqualExpression,
    LessThanExpression,
    LessThanOrEqualExpression,
    AndExpression,
    OrExpression,
    AssignmentExpression,
    ConstantExpression,
    FunctionCall,
    HorizontalContainer,
    VerticalContainer,
    InExpression,
    DividerExpression,
    NextVerticalExpression,
    VariableExpression,
    PropertyExpression,
    IfExpression,
    ElseIfExpression,
    ElseExpression,
    WhileExpression,
    ForEachExpression,
    LineCommentExpression,
    MultilineCommentExpression,
    EvaluatedExpression,
    AccumulatedExpression,
};

// The class name of the kind: a constant of ClassNames itself, empty for None.
const std::u16string& ClassNameOf(NodeKind kind);

// Whether a node of the kind is a block in braces or a keyword construct (If, ElseIf, Else, While,
// ForEach): it stands alone on its line, and its block's list of steps runs it.
bool IsStandaloneKind(NodeKind kind);

} // namespace Larkwheel
