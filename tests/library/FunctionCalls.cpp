/*
 * Runs one registry function outside a parser, as a script call would, and hands the test a result
 * it owns.
 */
#include "FunctionCalls.h"

#include "interpreter/FunctionRegistry.h"

using namespace Larkwheel;

std::unique_ptr<Value> CallFunction(ErrorObject& error, const std::u16string& space,
                                    const std::u16string& name, const std::vector<const Value*>& arguments) {
    std::unique_ptr<FunctionTemplate> call(
        FunctionRegistry::Instance().CreateInstance(space, name, false, &error));
    for (const Value* argument : arguments) {
        // A null pointer still takes an argument slot, left empty, so later arguments keep their
        // positions.
        call->arguments.emplace_back(argument != nullptr ? Value::Clone(argument) : nullptr);
    }
    call->Invoke();
    // The test owns a copy: a boolean result is the process's shared value.
    std::shared_ptr<Value> result = call->TakeResult();
    return std::unique_ptr<Value>(result ? Value::Clone(result.get()) : nullptr);
}
