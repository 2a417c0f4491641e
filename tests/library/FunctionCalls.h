#pragma once

#include "interpreter/ErrorObject.h"
#include "interpreter/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Calls <space>.<name> the way a script's call expression does: a fresh instance from the registry
// bound to `error`, copies of the arguments (an argument entry left unset for a null pointer), the
// invoke wrapper, and the result taken over. Answers the result, or null when the call set none (a
// failed call, a function without result).
std::unique_ptr<Larkwheel::Value> CallFunction(Larkwheel::ErrorObject& error, const std::u16string& space,
                                               const std::u16string& name,
                                               const std::vector<const Larkwheel::Value*>& arguments = {});

// Calls through one error object, as one parser's serves every call of a run.
class FunctionCalls {
public:
    // The call's value: its result, or "none" when it set none.
    std::unique_ptr<Larkwheel::Value> Call(const std::u16string& space, const std::u16string& name,
                                           const std::vector<const Larkwheel::Value*>& arguments) {
        std::unique_ptr<Larkwheel::Value> result = CallFunction(error, space, name, arguments);
        return result ? std::move(result) : std::unique_ptr<Larkwheel::Value>(Larkwheel::Value::CreateNone());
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
