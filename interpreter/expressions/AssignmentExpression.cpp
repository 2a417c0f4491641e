/*
 * Checks and carries out "=". The left operand must resolve to a variable, or to a property of
 * one, and a property's registered type must match the right operand's type. AssignedValue either
 * hands over a computed result's value or copies the operand's value. StoreIn then writes that
 * value into the parser's variable map. The same shared value becomes the assignment's result
 * item.
 */
#include "interpreter/expressions/AssignmentExpression.h"

#include "helpers/Exception.h"
#include "interpreter/ParseContext.h"
#include "interpreter/PropertyRegistry.h"
#include "interpreter/expressions/PropertyExpression.h"
#include "interpreter/expressions/Results.h"
#include "interpreter/expressions/VariableExpression.h"

namespace Larkwheel {

std::u16string AssignmentExpression::GetDataType() {
    return next != nullptr ? next->GetDataType() : TypeNames::None;
}

AssignmentExpression::Target AssignmentExpression::TargetOf(Expression* left) {
    Target target;
    if (left == nullptr) {
        return target;
    }
    if (left->Is(NodeKind::VariableExpression)) {
        target.variable = left;
    } else if (left->Is(NodeKind::PropertyExpression)) {
        target.variable = static_cast<PropertyExpression*>(left)->ownerVariable;
        target.propertyName = left->text;
    }
    return target;
}

std::shared_ptr<Value> AssignmentExpression::AssignedValue(Expression* right) {
    // A result item hands its value over to be shared (shared values are copied before they change);
    // any other operand (a variable, a property, a group) gives a copy.
    bool isResult = right != nullptr && right->HeldValue() != nullptr &&
                    right->GetOriginKind() != NodeKind::HorizontalContainer &&
                    (right->Is(NodeKind::AccumulatedExpression) || right->Is(NodeKind::EvaluatedExpression));
    // Items that came from a horizontal container are copied even when they hold a value.
    if (isResult) {
        return right->HeldValue();
    }
    return ShareValue(Value::Clone(ValueOf(right)));
}

void AssignmentExpression::StoreIn(Expression* left, const std::shared_ptr<Value>& assigned) {
    Target target = TargetOf(left);
    // A plain variable is set through its slot, so repeated assignments skip the name lookup. A
    // property is set through the name-based Set, which copies a shared stored value before
    // changing it.
    if (target.variable != nullptr && target.propertyName.empty()) {
        parser->variables.Set(assigned, target.variable->text,
                              static_cast<VariableExpression*>(target.variable)->slot);
    } else if (target.variable != nullptr) {
        parser->variables.Set(assigned, target.variable->text, target.propertyName);
    }
}

Expression* AssignmentExpression::Check(Line& line) {
    Expression* left = LeftOperand(line, this);
    Expression* right = RightOperand(line, this);
    Target target = TargetOf(left);
    if (target.variable == nullptr) {
        throw Helper::Exception(u"Left-side of the '=' assignment expression doesn't represent a variable.");
    }
    if (right == nullptr) {
        throw Helper::Exception(u"Right-side of the '=' assignment is missing or invalid.");
    }
    // The property is looked up by the owner value's namespace and class name, so an unregistered
    // property fails here rather than at run time.
    if (!target.propertyName.empty()) {
        const std::u16string& name = target.propertyName;
        Value* object = target.variable->GetValue();
        PropertyTemplate* property = PropertyRegistry::Instance().Find(object->GetObjectNamespace(),
                                                                       object->GetObjectClassName(), name);
        if (property == nullptr) {
            throw Helper::Exception(u"Property with name '" + name + u"' not found.");
        }
        std::u16string expected = property->GetType();
        // An empty registered type accepts a right operand of any type.
        if (!expected.empty() && expected != TypeOf(right)) {
            throw Helper::Exception(u"Property with name '" + name + u"' expects data of type '" + expected +
                                    u"' and it was provided data of type '" + TypeOf(right) + u"'.");
        }
    }
    // The variable and the assignment's result share one copy of the right operand's value.
    std::shared_ptr<Value> assigned = AssignedValue(right);
    StoreIn(left, assigned);
    ConsumeOperands(left, right);
    // The result starts with no value and then holds the same shared value, so the line reads the
    // assigned value without another copy.
    Expression* result = EvaluatedExpression::Create(parser, NodeKind::None, nullptr);
    result->SetHeldValue(std::move(assigned));
    return result;
}

} // namespace Larkwheel
