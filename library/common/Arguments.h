#pragma once

#include "interpreter/FunctionTemplate.h"
#include "interpreter/HandleObject.h"
#include "interpreter/Value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How built-in functions read their arguments and word their argument errors. Every message a
// function raises itself opens with its family, a point, its name, a colon and a blank
// ("String.Find: missing input argument 2.", FunctionTemplate::MessagePrefix).
namespace Larkwheel::Library {

// Throws Helper::Exception with the function's prefix followed by `text`.
[[noreturn]] void ThrowFunctionError(const FunctionTemplate& function, std::u16string_view text);

// How a family words a missing argument; each family keeps the wording it always had.
enum class MissingArgumentWording {
    Position,             // "missing input argument 2."
    PositionWithoutBlank, // "missing input argument2."
    NoPosition,           // "missing input argument."
};

// The argument at `position` (counted from 1), which the script must have passed; throws the
// function's missing-argument message in the given wording otherwise.
Value& RequireArgument(const FunctionTemplate& function, size_t position,
                       MissingArgumentWording wording = MissingArgumentWording::Position);

// The text of the required argument at `position`: "missing input argument 2." when it is missing.
// The text is the argument's own, valid while the call runs: a function that only reads it makes no
// copy.
const std::u16string& RequiredText(const FunctionTemplate& function, size_t position);

// The same for a family that names the parameter: "missing input argument 'MailHost'.". With a
// `type`, the argument must also have exactly that run-time type (a variable may hold values of
// different types on different paths of a script, while the check pass saw only one of them), and
// is refused with the same message otherwise.
Value& RequireNamedArgument(const FunctionTemplate& function, size_t position, std::u16string_view name,
                            std::u16string_view type = {});

// Throws "missing input argument '<name>'." for a named parameter that is unusable.
[[noreturn]] void ThrowMissingNamedArgument(const FunctionTemplate& function, std::u16string_view name);

// An optional flag: the truth of its text (Value::ToBool), false when the script left it out.
bool OptionalFlag(const FunctionTemplate& function, size_t position);

// The text of an optional argument in UTF-8; empty when the script left it out.
std::string OptionalUtf8Argument(const FunctionTemplate& function, size_t position);

// A port argument: the low 16 bits of the number its text reads as; `absent` when left out.
uint16_t PortArgument(const FunctionTemplate& function, size_t position, uint16_t absent);

// The live handle object of class T behind a handle argument, or null when the argument is
// missing, is no handle, was released (through any copy) or stands for another kind of object.
template <typename T>
T* HandleArgument(const Value* argument) {
    if (argument == nullptr || argument->Type().find(TypeNames::HandlePrefix) == std::u16string::npos)
        return nullptr;
    return dynamic_cast<T*>(argument->GetHandle());
}

// How a family words a handle argument that is missing or unusable.
enum class HandleArgumentWording {
    Missing,          // "missing input argument 'handle:Zip:ZipArchive'."
    MissingOrInvalid, // "missing or invalid input argument 'handle:Xml:XmlNode'."
    Position,         // "missing input argument 1."
};

// Throws the message for an unusable handle argument at `position`; the first two wordings name
// the parameter's full handle type.
[[noreturn]] void ThrowHandleArgumentError(const FunctionTemplate& function, size_t position,
                                           HandleArgumentWording wording);

// The live handle object of class T behind the handle argument at `position`. A missing argument,
// a value that is no handle, a handle released through any copy, and a handle of another family or
// class (a variable may hold different handles on different paths of a script) are all refused
// with the function's handle message; the object behind a refused value is never touched.
template <typename T>
T& RequireHandle(const FunctionTemplate& function, size_t position,
                 HandleArgumentWording wording = HandleArgumentWording::Missing) {
    T* object = HandleArgument<T>(function.GetArgument(position));
    if (object == nullptr) {
        ThrowHandleArgumentError(function, position, wording);
    }
    return *object;
}

} // namespace Larkwheel::Library
