/*
 * Gives each node kind the class name it is shown by and tells which kinds take a whole line to
 * themselves. ClassNameOf hands back a reference to a constant of ClassNames, or to its own static
 * empty string for None, so a caller may keep the reference past the call. IsStandaloneKind picks
 * out the block in braces and the five keyword constructs. Both read only the kind, so they work
 * for any node, even one not yet given a line.
 */
#include "interpreter/NodeKind.h"

#include "interpreter/ClassNames.h"

namespace Larkwheel {

const std::u16string& ClassNameOf(NodeKind kind) {
    // A static so that the reference returned for None stays valid after the call; it is also what
    // any value outside the listed kinds gets.
    static const std::u16string none;
    switch (kind) {
    case NodeKind::AdditionExpression:
        return ClassNames::AdditionExpression;
    case NodeKind::SubtractionExpression:
        return ClassNames::SubtractionExpression;
    case NodeKind::MultiplicationExpression:
        return ClassNames::MultiplicationExpression;
    case NodeKind::DivisionExpression:
        return ClassNames::DivisionExpression;
    case NodeKind::EqualsExpression:
        return ClassNames::EqualsExpression;
    case NodeKind::NotEqualsExpression:
        return ClassNames::NotEqualsExpression;
    case NodeKind::GreaterThanExpression:
        return ClassNames::GreaterThanExpression;
    case NodeKind::GreaterThanOrEqualExpression:
        return ClassNames::GreaterThanOrEqualExpression;
    case NodeKind::LessThanExpression:
        return ClassNames::LessThanExpression;
    case NodeKind::LessThanOrEqualExpression:
        return ClassNames::LessThanOrEqualExpression;
    case NodeKind::AndExpression:
        return ClassNames::AndExpression;
    case NodeKind::OrExpression:
        return ClassNames::OrExpression;
    case NodeKind::AssignmentExpression:
        return ClassNames::AssignmentExpression;
    case NodeKind::ConstantExpression:
        return ClassNames::ConstantExpression;
    case NodeKind::FunctionCall:
        return ClassNames::FunctionCall;
    case NodeKind::HorizontalContainer:
        return ClassNames::HorizontalContainer;
    case NodeKind::VerticalContainer:
        return ClassNames::VerticalContainer;
    case NodeKind::InExpression:
        return ClassNames::InExpression;
    case NodeKind::DividerExpression:
        return ClassNames::DividerExpression;
    case NodeKind::NextVerticalExpression:
        return ClassNames::NextVerticalExpression;
    case NodeKind::VariableExpression:
        return ClassNames::VariableExpression;
    case NodeKind::PropertyExpression:
        return ClassNames::PropertyExpression;
    case NodeKind::IfExpression:
        return ClassNames::IfExpression;
    case NodeKind::ElseIfExpression:
        return ClassNames::ElseIfExpression;
    case NodeKind::ElseExpression:
        return ClassNames::ElseExpression;
    case NodeKind::WhileExpression:
        return ClassNames::WhileExpression;
    case NodeKind::ForEachExpression:
        return ClassNames::ForEachExpression;
    case NodeKind::LineCommentExpression:
        return ClassNames::LineCommentExpression;
    case NodeKind::MultilineCommentExpression:
        return ClassNames::MultilineCommentExpression;
    case NodeKind::EvaluatedExpression:
        return ClassNames::EvaluatedExpression;
    case NodeKind::AccumulatedExpression:
        return ClassNames::AccumulatedExpression;
    // None has no class name: it breaks out to the shared empty string rather than returning from
    // inside the switch.
    case NodeKind::None:
        break;
    }
    return none;
}

bool IsStandaloneKind(NodeKind kind) {
    switch (kind) {
    // Only these six kinds are true. A HorizontalContainer (parentheses), a comment or None is
    // false, and so shares its line with other items.
    case NodeKind::VerticalContainer:
    case NodeKind::IfExpression:
    case NodeKind::ElseIfExpression:
    case NodeKind::ElseExpression:
    case NodeKind::WhileExpression:
    case NodeKind::ForEachExpression:
        return true;
    default:
        return false;
    }
}

} // namespace Larkwheel
