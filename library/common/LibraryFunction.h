#pragma once

#include "helpers/TextConversion.h"
#include "interpreter/FunctionTemplate.h"
#include "interpreter/HandleObject.h"
#include "interpreter/Value.h"

#include <cstdint>
#include <string>

namespace Larkwheel::Library {

// The answers every built-in function class Self shares: fresh instances of Self, and the
// function's name as its help key.
template <typename Self>
class LibraryFunction : public FunctionTemplate {
public:
    std::u16string GetKey() const override { return GetName(); }
    FunctionTemplate* New(bool securityFlag, ErrorObject* errorObject) const override {
        return MakeInstance<Self>(securityFlag, errorObject);
    }
};

// The live handle object of class T behind a handle argument, or null when the argument is
// missing, is no handle, was released (through any copy) or stands for another kind of object.
template <typename T>
T* HandleArgument(const Value* argument) {
    if (argument == nullptr || argument->type.find(TypeNames::HandlePrefix) == std::u16string::npos)
        return nullptr;
    return dynamic_cast<T*>(argument->GetHandle());
}

// The text of an optional argument in UTF-8; empty when the script left it out.
inline std::string OptionalUtf8Argument(const FunctionTemplate& function, size_t position) {
    const Value* argument = function.GetArgument(position);
    return argument ? Helper::WideToUtf8(argument->GetText()) : std::string();
}

// A port argument: the low 16 bits of the number its text reads as; `absent` when left out.
inline uint16_t PortArgument(const FunctionTemplate& function, size_t position, uint16_t absent) {
    const Value* argument = function.GetArgument(position);
    return argument ? static_cast<uint16_t>(argument->ToInt64()) : absent;
}

} // namespace Larkwheel::Library
