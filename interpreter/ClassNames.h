/*
 * Defines one inline std::u16string per node class name. Being inline, each has a single
 * definition shared by every translation unit, built during dynamic initialisation, so every
 * reference to a name sees the same object. Each constant's text is spelled exactly as its
 * identifier.
 */
#pragma once

#include <string>

// The class names of the expression nodes, as Expression::GetClassName gives them (the name of each
// NodeKind); the editor's views and the tests show them. The code tells nodes apart by NodeKind.
namespace Larkwheel::ClassNames {

// The operator kinds below, together with InExpression and DividerExpression, are the ones
// LinkExpression links straight to their neighbour with SetNext.
inline const std::u16string AdditionExpression = u"AdditionExpression";
inline const std::u16string SubtractionExpression = u"SubtractionExpression";
inline const std::u16string MultiplicationExpression = u"MultiplicationExpression";
inline const std::u16string DivisionExpression = u"DivisionExpression";
inline const std::u16string EqualsExpression = u"EqualsExpression";
inline const std::u16string NotEqualsExpression = u"NotEqualsExpression";
inline const std::u16string GreaterThanExpression = u"GreaterThanExpression";
inline const std::u16string GreaterThanOrEqualExpression = u"GreaterThanOrEqualExpression";
inline const std::u16string LessThanExpression = u"LessThanExpression";
inline const std::u16string LessThanOrEqualExpression = u"LessThanOrEqualExpression";
inline const std::u16string AndExpression = u"AndExpression";
inline const std::u16string OrExpression = u"OrExpression";
inline const std::u16string AssignmentExpression = u"AssignmentExpression";
inline const std::u16string ConstantExpression = u"ConstantExpression";
inline const std::u16string FunctionCall = u"FunctionCall";
// A container links the next item as its argument container or body when it takes items in, and as
// its next item or next statement otherwise.
inline const std::u16string HorizontalContainer = u"HorizontalContainer";
inline const std::u16string VerticalContainer = u"VerticalContainer";
inline const std::u16string InExpression = u"InExpression";
// An operator kind, yet CollectResults skips results whose origin is a divider when it gathers a
// line's results.
inline const std::u16string DividerExpression = u"DividerExpression";
// Ends a line for CollectLine, and makes LinkExpression link across it as the next statement.
inline const std::u16string NextVerticalExpression = u"NextVerticalExpression";
inline const std::u16string VariableExpression = u"VariableExpression";
inline const std::u16string PropertyExpression = u"PropertyExpression";
inline const std::u16string IfExpression = u"IfExpression";
inline const std::u16string ElseIfExpression = u"ElseIfExpression";
inline const std::u16string ElseExpression = u"ElseExpression";
inline const std::u16string WhileExpression = u"WhileExpression";
inline const std::u16string ForEachExpression = u"ForEachExpression";
inline const std::u16string LineCommentExpression = u"LineCommentExpression";
inline const std::u16string MultilineCommentExpression = u"MultilineCommentExpression";
// The kind of a line's results after reduction: CollectResults stops at the first remaining item
// of another kind, and CheckStatement deletes the ones made during its check.
inline const std::u16string EvaluatedExpression = u"EvaluatedExpression";
inline const std::u16string AccumulatedExpression = u"AccumulatedExpression";

} // namespace Larkwheel::ClassNames
