#pragma once

#include "interpreter/Expression.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace Larkwheel {

// What the two-operand operators share: construction as the next item of the line of the
// expression before them, their neighbours in a line being reduced, and the operand type tests
// of the check pass.
class OperatorExpression : public Expression {
public:
    // The data type of the expression linked before it in its line.
    std::u16string GetDataType() override;

protected:
    // `operatorText` is a text constant.
    OperatorExpression(Token* token, std::u16string_view operatorText);

    // The type name of an operand's value, a name shared for the whole process; "none" when the
    // operand is missing.
    static const std::u16string& TypeOf(Expression* operand);
    // The operand's value, or a "none" value shared by the thread's operators when it is missing;
    // to be read only.
    static Value* ValueOf(Expression* operand);
    // Throws `side` + " side of the '" + name + "' operation must resolve to " + `expected` +
    // " data type instead of '" + type + "'." unless the operand's type is one of `allowed`. The
    // texts are views: every operator of a script is checked, and only a failure writes them.
    static void RequireType(Expression* operand, const char16_t* side, std::u16string_view name,
                            std::initializer_list<const char16_t*> allowed, std::u16string_view expected);
    // Marks the left operand, the operator and the right operand used up.
    void ConsumeOperands(Expression* left, Expression* right);
};

} // namespace Larkwheel
