#pragma once

#include "interpreter/FunctionTemplate.h"
#include "interpreter/Value.h"
#include "library/common/LibraryFunction.h"

#include <cstddef>
#include <string>
#include <string_view>

// How built-in functions read their arguments and word their argument errors. Every message a
// function raises itself opens with its family, a point, its name, a colon and a blank
// ("String.Find: missing input argument 2.").
namespace Larkwheel::Library {

// "String.Find: ".
std::u16string MessagePrefix(const FunctionTemplate& function);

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

// The same for a family that names the parameter: "missing input argument 'MailHost'.".
Value& RequireNamedArgument(const FunctionTemplate& function, size_t position, std::u16string_view name);

// How a family words a handle argument that is missing or unusable.
enum class HandleArgumentWording {
    Missing,          // "missing input argument 'handle:Zip:ZipArchive'."
    MissingOrInvalid, // "missing or invalid input argument 'handle:Xml:XmlNode'."
};

// Throws the message for an unusable handle argument at `position`, naming the parameter's full
// handle type.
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
