#pragma once

#include "interpreter/Expression.h"

namespace Larkwheel {

class FunctionNameToken;
class FunctionTemplate;

// A call of a built-in function: namespace, dot, name and an argument list in parentheses. The
// check verifies the arguments against the declaration and collects the DLLs the function needs;
// a run gives an instance the argument values (see FunctionTemplate) and invokes it. The call
// keeps that instance, with the storage of its argument list, for its next run, so that a call
// in a loop makes no instance per pass; a function that keeps state between calls gets a fresh
// one every time.
class FunctionCall : public Expression {
public:
    FunctionCall(Token* token, Expression* predecessor);
    ~FunctionCall() override;

    Expression* Check(Line& line) override;
    // The function's return type.
    std::u16string GetDataType() override;
    NodeKind GetKind() const override { return NodeKind::FunctionCall; }
    int32_t GetRunPriority() const override { return 8; }
    // Appends the values of the first `count` results of the call's argument line to `arguments`,
    // as the call hands them to the function; the run's steps (LineProgram) supply it.
    using ArgumentRun = void (*)(FunctionCall& call, size_t count, ArgumentValues& arguments);
    // Runs the arguments through `runArguments` and then the function; its result, or null when it
    // set none.
    std::shared_ptr<Value> Call(ArgumentRun runArguments);

private:
    const FunctionNameToken& FunctionToken() const;
    // The registry's template of the function, looked up by name only when the registry changed
    // since the last look-up (which also lets go of the kept instance, made from the old one, and
    // notes what the runs need to know of the function). Throws the registry's message when the
    // function is not registered.
    const FunctionTemplate& RegisteredTemplate();
    std::unique_ptr<FunctionTemplate> CreateInstance();
    // Runs the arguments and the function on `instance` and hands over the result.
    std::shared_ptr<Value> RunOn(FunctionTemplate& instance, ArgumentRun runArguments);
    std::u16string QualifiedName() const { return GetText(); }
    FunctionTemplate* template_ = nullptr;
    uint64_t templateGeneration_ = 0;
    bool keepsState_ = false;
    bool onlyReadsArguments_ = false;
    // The instance the runs use, kept from one run to the next; `running_` while a run uses it, so
    // that a call run again from inside its own run gets an instance of its own.
    std::unique_ptr<FunctionTemplate> keptInstance_;
    bool running_ = false;
    // Set when the registry changed while a run used the kept instance.
    bool dropKeptInstance_ = false;
    // Passes copies of the argument values to `instance`, checking them against the declaration.
    void CheckArguments(FunctionTemplate& instance, Expression* argument) const;
};

// What a call hands the function for the value of an argument's result item: the value the item
// holds, shared, or a copy of a value the item reads from elsewhere (see FunctionTemplate).
std::shared_ptr<Value> PassedValue(Expression& argument);

} // namespace Larkwheel
