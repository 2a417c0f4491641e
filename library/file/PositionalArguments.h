#pragma once

#include "helpers/Exception.h"
#include "interpreter/FunctionTemplate.h"

#include <string>

// Argument reading of the File and Folder families, whose argument messages name the position:
// "File.ReadAnsi: missing input argument 1.".
namespace Larkwheel::Library {

// Throws "<Family>.<Name>: <message>".
[[noreturn]] inline void ThrowFunctionError(const FunctionTemplate& function, const std::u16string& message) {
    throw Helper::Exception(function.GetNamespace() + u"." + function.GetName() + u": " + message);
}

// The text of required argument `position` (counted from 1); the missing-argument message when
// the script left it out.
inline std::u16string RequiredText(const FunctionTemplate& function, size_t position) {
    const Value* argument = function.GetArgument(position);
    if (argument == nullptr) {
        std::string digits = std::to_string(position);
        ThrowFunctionError(function,
                           u"missing input argument " + std::u16string(digits.begin(), digits.end()) + u".");
    }
    return argument->GetText();
}

// An optional flag: the truth of its text (Value::ToBool), false when the script left it out.
inline bool OptionalFlag(const FunctionTemplate& function, size_t position) {
    const Value* argument = function.GetArgument(position);
    return argument != nullptr && argument->ToBool();
}

} // namespace Larkwheel::Library
