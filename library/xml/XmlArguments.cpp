#include "library/xml/XmlArguments.h"

#include "library/common/Arguments.h"

#include <type_traits>
#include <typeinfo>

namespace Larkwheel::Library::Xml {

namespace {

template <typename HandleClass>
HandleClass& CheckedHandleArgument(const FunctionTemplate& function, size_t position,
                                   const std::u16string& type) {
    const Value* argument = function.GetArgument(position);
    if (argument == nullptr || argument->Type() != type) {
        ThrowFunctionError(function, u"missing or invalid input argument '" + type + u"'.");
    }
    // The type is the handle type itself, so the handle object is all there is left to test; the
    // handle classes are final, so an object of the class is one of exactly its type.
    static_assert(std::is_final_v<HandleClass>);
    HandleObject* object = argument->GetHandle();
    auto* handle = object != nullptr && typeid(*object) == typeid(HandleClass)
                       ? static_cast<HandleClass*>(object)
                       : nullptr;
    if (handle == nullptr || !handle->IsValid()) {
        ThrowFunctionError(function, u"invalid input argument '" + type + u"'.");
    }
    return *handle;
}

} // namespace

XmlNodeHandleObject& NodeArgument(const FunctionTemplate& function, size_t position) {
    return CheckedHandleArgument<XmlNodeHandleObject>(function, position, kNodeHandleType);
}

XmlDocumentHandleObject& CheckedDocumentArgument(const FunctionTemplate& function, size_t position) {
    return CheckedHandleArgument<XmlDocumentHandleObject>(function, position, kDocumentHandleType);
}

// The message names the handle type in the parameter's place.
Value& DocumentValueArgument(const FunctionTemplate& function, size_t position) {
    return RequireNamedArgument(function, position, kDocumentHandleType, kDocumentHandleType);
}

XmlDocumentHandleObject& LiveDocumentArgument(const FunctionTemplate& function, size_t position) {
    auto* handle = HandleArgument<XmlDocumentHandleObject>(&DocumentValueArgument(function, position));
    if (handle == nullptr || !handle->IsValid()) {
        ThrowMissingNamedArgument(function, kDocumentHandleType);
    }
    return *handle;
}

const std::u16string& TextArgument(const FunctionTemplate& function, size_t position,
                                   std::u16string_view name) {
    return RequireNamedArgument(function, position, name, TypeNames::String).Text();
}

} // namespace Larkwheel::Library::Xml
