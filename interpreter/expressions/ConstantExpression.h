#pragma once

#include "interpreter/Expression.h"

namespace Larkwheel {

// A string in double quotes, a number, true or false, or a named numeric constant. The check pass
// builds a fresh value; the runs share one value built at the first run (values that others share
// are never changed in place).
class ConstantExpression : public Expression {
public:
    ConstantExpression(Token* token, Expression* predecessor);

    Expression* Check(Line& line) override;
    // "string", "numeric" or "bool", as its constant token gives it.
    std::u16string GetDataType() override;
    NodeKind GetKind() const override { return NodeKind::ConstantExpression; }
    int32_t GetRunPriority() const override { return 9; }
    // The value every run of the constant hands out, built at the first call.
    const std::shared_ptr<Value>& RunValue();

private:
    Value* BuildValue();
    // Whether the constant is the least whole number's magnitude, 9223372036854775808, written
    // after a "-" (the one place it fits in 64 bits); a check error for a whole number that does not
    // fit anywhere else.
    bool IsLeastMagnitude();

    std::shared_ptr<Value> runValue_;
};

} // namespace Larkwheel
