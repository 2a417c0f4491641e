#pragma once

#include "interpreter/ClassNames.h"
#include "interpreter/Expression.h"

namespace Larkwheel {

// A string in double quotes, a number, true or false, or a named numeric constant. Builds a
// fresh value each time its line is checked or run.
class ConstantExpression : public Expression {
public:
    ConstantExpression(Token* token, Expression* predecessor);

    Expression* Evaluate(Line& line) override;
    Expression* Check(Line& line) override;
    // "string", "numeric" or "bool" from the token's type name.
    std::u16string GetDataType() override;
    const std::u16string& GetClassName() const override { return ClassNames::ConstantExpression; }
    int32_t GetRunPriority() const override { return 9; }

private:
    Value* BuildValue();
};

} // namespace Larkwheel
