#pragma once

#include "interpreter/ErrorObject.h"
#include "interpreter/FunctionRegistry.h"
#include "interpreter/Value.h"

#include <initializer_list>
#include <memory>
#include <string>

// Calls built-in functions the way a script's call expression does: a fresh instance from the
// registry, deep copies of the arguments, Invoke, and the result taken over. One error object
// serves every call, as one parser's does for a run.
class FunctionCalls {
public:
    // The call's value: its result, or "none" when it set none (a failed call).
    std::unique_ptr<Larkwheel::Value> Call(const std::u16string& space, const std::u16string& name,
                                           std::initializer_list<const Larkwheel::Value*> arguments) {
        std::unique_ptr<Larkwheel::FunctionTemplate> call(
            Larkwheel::FunctionRegistry::Instance().CreateInstance(space, name, false, &error));
        for (const Larkwheel::Value* argument : arguments)
            call->arguments.emplace_back(argument ? Larkwheel::Value::Clone(argument) : nullptr);
        call->Invoke();
        Larkwheel::Value* result = call->TakeResult();
        return std::unique_ptr<Larkwheel::Value>(result ? result : Larkwheel::Value::CreateNone());
    }

    // The error object's message, cleared afterwards (empty when no call failed).
    std::u16string TakeError() {
        std::u16string message = error.error ? error.GetMessage() : std::u16string();
        error.Clear();
        return message;
    }

    Larkwheel::ErrorObject error;
};

inline std::unique_ptr<Larkwheel::Value> Text(const std::u16string& text) {
    return std::unique_ptr<Larkwheel::Value>(Larkwheel::Value::CreateString(text));
}

inline std::unique_ptr<Larkwheel::Value> Number(int64_t number) {
    return std::unique_ptr<Larkwheel::Value>(Larkwheel::Value::CreateNumericFromInt64(number));
}
