#pragma once

#include "interpreter/Expression.h"

namespace Larkwheel {

class Function;
class FunctionTemplate;

// A call of a built-in function: namespace, dot, name and an argument list in parentheses. The
// check verifies the arguments against the declaration and collects the DLLs the function needs;
// a run gives a fresh instance the argument values (see FunctionTemplate) and invokes it.
class FunctionCall : public Expression {
public:
    FunctionCall(Token* token, Expression* predecessor);

    Expression* Evaluate(Line& line) override;
    Expression* Check(Line& line) override;
    // The function's return type.
    std::u16string GetDataType() override;
    NodeKind GetKind() const override { return NodeKind::FunctionCall; }
    int32_t GetRunPriority() const override { return 8; }
    // Runs the arguments and the function; its result, or null when it set none.
    std::shared_ptr<Value> Call();

private:
    const Function& FunctionToken() const;
    std::unique_ptr<FunctionTemplate> CreateInstance();
    std::u16string QualifiedName() const { return text; }
    // The registry's template of the function as last found, and the registry generation then:
    // a call in a loop looks the function up by name only once.
    FunctionTemplate* template_ = nullptr;
    uint64_t templateGeneration_ = 0;
    // Passes copies of the argument values to `instance`, checking them against the declaration.
    void CheckArguments(FunctionTemplate& instance, Expression* argument) const;
    // Runs the call's argument line and lists the values to hand the function.
    void RunArguments(ArgumentValues& arguments);
};

// What a call hands the function for the value of an argument's result item: the value the item
// holds when it is plain, else a deep copy (see FunctionTemplate).
std::shared_ptr<Value> PassedValue(Expression& argument);

} // namespace Larkwheel
