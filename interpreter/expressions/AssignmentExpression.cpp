#include "interpreter/expressions/AssignmentExpression.h"

#include "helpers/Exception.h"
#include "interpreter/Parser.h"
#include "interpreter/PropertyRegistry.h"
#include "interpreter/expressions/PropertyExpression.h"
#include "interpreter/expressions/Results.h"

namespace Larkwheel {

std::u16string AssignmentExpression::GetDataType() {
    return next != nullptr ? next->GetDataType() : TypeNames::None;
}

AssignmentExpression::Target AssignmentExpression::TargetOf(Expression* left) {
    Target target;
    if (left == nullptr) {
        return target;
    }
    if (left->IsClass(ClassNames::VariableExpression)) {
        target.variable = left;
    } else if (left->IsClass(ClassNames::PropertyExpression)) {
        target.variable = static_cast<PropertyExpression*>(left)->ownerVariable;
        target.propertyName = left->text;
    }
    return target;
}

Expression* AssignmentExpression::Check(Line& line) {
    return Assign(line, true);
}

Expression* AssignmentExpression::Evaluate(Line& line) {
    return Assign(line, false);
}

Expression* AssignmentExpression::Assign(Line& line, bool checking) {
    Expression* left = LeftOperand(line, this);
    Expression* right = RightOperand(line, this);
    Target target = TargetOf(left);
    if (checking) {
        if (target.variable == nullptr) {
            throw Helper::Exception(
                u"Left-side of the '=' assignment expression doesn't represent a variable.");
        }
        if (right == nullptr) {
            throw Helper::Exception(u"Right-side of the '=' assignment is missing or invalid.");
        }
        if (!target.propertyName.empty()) {
            const std::u16string& name = target.propertyName;
            Value* object = target.variable->GetValue();
            PropertyTemplate* property = PropertyRegistry::Instance().Find(
                object->GetObjectNamespace(), object->GetObjectClassName(), name);
            if (property == nullptr) {
                throw Helper::Exception(u"Property with name '" + name + u"' not found.");
            }
            std::u16string expected = property->GetType();
            if (!expected.empty() && expected != TypeOf(right)) {
                throw Helper::Exception(u"Property with name '" + name + u"' expects data of type '" +
                                        expected + u"' and it was provided data of type '" + TypeOf(right) +
                                        u"'.");
            }
        }
    }
    // Both copies are taken first: storing may delete the value the right operand reads ($a = $a).
    std::unique_ptr<Value> resultValue(Value::Clone(ValueOf(right)));
    if (target.variable != nullptr) {
        parser->variables.Set(Value::Clone(resultValue.get()), target.variable->text, target.propertyName);
    }
    ConsumeOperands(left, right);
    return MakeResult(checking, parser, u"", resultValue.release());
}

} // namespace Larkwheel
