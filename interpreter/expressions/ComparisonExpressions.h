#pragma once

#include "interpreter/expressions/OperatorExpression.h"

#include <optional>

namespace Larkwheel {

// "==", "not", ">", ">=", "<", "<=". Operands of different types compare as unequal; strings
// order case-insensitively, bools by truth, numbers and datetimes by value.
class ComparisonExpression : public OperatorExpression {
public:
    Expression* Check(Line& line) override;
    int32_t GetRunPriority() const override { return 5; }
    // The run-time truth of left `op` right.
    bool Compare(const Value& left, const Value& right) const;
    // Whether the relation holds for operands of one ordered type whose order is -1, 0 or 1.
    bool Holds(int order) const;

protected:
    enum class Relation { Equal, NotEqual, Greater, GreaterOrEqual, Less, LessOrEqual };
    // `name` is a text constant: every comparison of a kind points to the same one.
    ComparisonExpression(Token* token, std::u16string_view operatorText, const char16_t* name,
                         Relation relation)
        : OperatorExpression(token, operatorText), name_(name), relation_(relation) {}

private:
    // -1, 0 or 1 for left below, equal to or above right; nullopt when the type has no order.
    static std::optional<int> Order(const Value& left, const Value& right);

    const char16_t* name_;
    Relation relation_;
};

class EqualsExpression : public ComparisonExpression {
public:
    EqualsExpression(Token* token, Expression* context)
        : ComparisonExpression(token, u"==", u"==", Relation::Equal) {
        LinkExpression(this, context);
    }
    NodeKind GetKind() const override { return NodeKind::EqualsExpression; }
};

class NotEqualsExpression : public ComparisonExpression {
public:
    NotEqualsExpression(Token* token, Expression* context)
        : ComparisonExpression(token, u"Not", u"not", Relation::NotEqual) {
        LinkExpression(this, context);
    }
    NodeKind GetKind() const override { return NodeKind::NotEqualsExpression; }
};

class GreaterThanExpression : public ComparisonExpression {
public:
    GreaterThanExpression(Token* token, Expression* context)
        : ComparisonExpression(token, u">", u">", Relation::Greater) {
        LinkExpression(this, context);
    }
    NodeKind GetKind() const override { return NodeKind::GreaterThanExpression; }
};

class GreaterThanOrEqualExpression : public ComparisonExpression {
public:
    GreaterThanOrEqualExpression(Token* token, Expression* context)
        : ComparisonExpression(token, u">=", u">=", Relation::GreaterOrEqual) {
        LinkExpression(this, context);
    }
    NodeKind GetKind() const override { return NodeKind::GreaterThanOrEqualExpression; }
};

class LessThanExpression : public ComparisonExpression {
public:
    LessThanExpression(Token* token, Expression* context)
        : ComparisonExpression(token, u"<", u"<", Relation::Less) {
        LinkExpression(this, context);
    }
    NodeKind GetKind() const override { return NodeKind::LessThanExpression; }
};

class LessThanOrEqualExpression : public ComparisonExpression {
public:
    LessThanOrEqualExpression(Token* token, Expression* context)
        : ComparisonExpression(token, u"<=", u"<=", Relation::LessOrEqual) {
        LinkExpression(this, context);
    }
    NodeKind GetKind() const override { return NodeKind::LessThanOrEqualExpression; }
};

} // namespace Larkwheel
