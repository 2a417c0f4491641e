/*
 * Checks and evaluates the six comparison operators. Check requires comparable types, and also
 * equal types unless the relation is "not equal". At run time Compare handles mismatched kinds and
 * equality itself and uses Order for the ordering relations. Order ranks booleans, numbers,
 * date-times and strings, with strings ranked case-insensitively.
 */
#include "interpreter/expressions/ComparisonExpressions.h"

#include "helpers/Exception.h"
#include "interpreter/TextCase.h"
#include "interpreter/expressions/Results.h"

#include <algorithm>

namespace Larkwheel {

namespace {

const std::u16string kComparableTypes = u"'string', 'numeric', 'datetime' or 'bool'";

template <typename T>
int ThreeWay(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Case-insensitive order: A-Z taken as a-z, then unsigned code units; a prefix is the smaller.
int CompareNoCase(const std::u16string& a, const std::u16string& b) {
    // "abc" against "ABD" stops at c and d and gives -1; "ab" against "abc" reaches the size test
    // and also gives -1.
    size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        int order = ThreeWay(ToLowerAscii(a[i]), ToLowerAscii(b[i]));
        if (order != 0) {
            return order;
        }
    }
    return ThreeWay(a.size(), b.size());
}

int CompareNumbers(const Value& left, const Value& right) {
    const NumberOperands operands = ReadNumberOperands(left, right);
    return operands.integers ? ThreeWay(operands.leftInteger, operands.rightInteger)
                             : ThreeWay(operands.left, operands.right);
}

} // namespace

Expression* ComparisonExpression::Check(Line& line) {
    Expression* left = LeftOperand(line, this);
    Expression* right = RightOperand(line, this);
    const std::u16string name(name_);
    RequireType(left, u"Left", name, {u"string", u"numeric", u"datetime", u"bool"}, kComparableTypes);
    RequireType(right, u"Right", name, {u"string", u"numeric", u"datetime", u"bool"}, kComparableTypes);
    // Only "not equal" may compare two different types; every other relation needs one type on
    // both sides.
    if (relation_ != Relation::NotEqual && TypeOf(left) != TypeOf(right)) {
        throw Helper::Exception(u"The types on the left and right side of the '" + name +
                                u"' operation must be equal: left is " + TypeOf(left) +
                                u" and the right is " + TypeOf(right) + u".");
    }
    ConsumeOperands(left, right);
    // No comparison runs in the check pass; the false bool only gives the result the type bool.
    return EvaluatedExpression::Create(parser, NodeKind::None, Value::CreateBool(false));
}

std::optional<int> ComparisonExpression::Order(const Value& left, const Value& right) {
    switch (left.Kind()) {
    case ValueKind::Bool:
        return ThreeWay(left.ToBool(), right.ToBool());
    case ValueKind::Numeric:
        return CompareNumbers(left, right);
    case ValueKind::DateTime:
        return ThreeWay(left.ToInt64(), right.ToInt64());
    case ValueKind::String:
        return CompareNoCase(left.Text(), right.Text());
    // Other kinds have no order, so every ordering relation on them is false.
    default:
        return std::nullopt;
    }
}

bool ComparisonExpression::Compare(const Value& left, const Value& right) const {
    // Equal kinds other than Other stand for equal type names.
    if (left.Kind() != right.Kind() || (left.Kind() == ValueKind::Other && left.Type() != right.Type())) {
        // Values of different kinds are never equal, so a string against a number is true only for
        // "not equal".
        return relation_ == Relation::NotEqual;
    }
    if (relation_ == Relation::Equal || relation_ == Relation::NotEqual) {
        bool equal = false;
        if (left.Kind() == ValueKind::String) {
            // Equality is case-sensitive while the order is not, so "ab" == "AB" is false but "ab"
            // >= "AB" is true.
            equal = SameText(left.Text(), right.Text()); // case-sensitive, unlike the ordering
        } else if (std::optional<int> order = Order(left, right)) {
            equal = *order == 0;
        } else {
            return relation_ == Relation::NotEqual;
        }
        return relation_ == Relation::Equal ? equal : !equal;
    }
    std::optional<int> order = Order(left, right);
    return order && Holds(*order);
}

bool ComparisonExpression::Holds(int order) const {
    switch (relation_) {
    case Relation::Equal:
        return order == 0;
    case Relation::NotEqual:
        return order != 0;
    case Relation::Greater:
        return order > 0;
    case Relation::GreaterOrEqual:
        return order >= 0;
    case Relation::Less:
        return order < 0;
    // The default case is the less-or-equal test.
    default:
        return order <= 0;
    }
}

} // namespace Larkwheel
