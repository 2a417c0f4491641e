#include "library/xml/XmlArguments.h"

#include "helpers/Exception.h"
#include "library/common/LibraryFunction.h"

namespace Larkwheel::Library::Xml {

namespace {

[[noreturn]] void Fail(const FunctionTemplate& function, std::u16string_view what) {
    throw Helper::Exception(function.GetNamespace() + u"." + function.GetName() + u": " +
                            std::u16string(what));
}

template <typename HandleClass>
HandleClass& CheckedHandleArgument(const FunctionTemplate& function, size_t position,
                                   const std::u16string& type) {
    const Value* argument = function.GetArgument(position);
    if (argument == nullptr || argument->type != type) {
        Fail(function, u"missing or invalid input argument '" + type + u"'.");
    }
    HandleClass* handle = HandleArgument<HandleClass>(argument);
    if (handle == nullptr || !handle->IsValid()) {
        Fail(function, u"invalid input argument '" + type + u"'.");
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

Value& DocumentValueArgument(const FunctionTemplate& function, size_t position) {
    Value* argument = function.GetArgument(position);
    if (argument == nullptr || argument->type != kDocumentHandleType) {
        Fail(function, u"missing input argument '" + kDocumentHandleType + u"'.");
    }
    return *argument;
}

XmlDocumentHandleObject& LiveDocumentArgument(const FunctionTemplate& function, size_t position) {
    auto* handle = HandleArgument<XmlDocumentHandleObject>(&DocumentValueArgument(function, position));
    if (handle == nullptr || !handle->IsValid()) {
        Fail(function, u"missing input argument '" + kDocumentHandleType + u"'.");
    }
    return *handle;
}

std::u16string TextArgument(const FunctionTemplate& function, size_t position, std::u16string_view name) {
    const Value* argument = function.GetArgument(position);
    if (argument == nullptr || argument->type != TypeNames::String) {
        Fail(function, u"missing input argument '" + std::u16string(name) + u"'.");
    }
    return argument->GetText();
}

} // namespace Larkwheel::Library::Xml
