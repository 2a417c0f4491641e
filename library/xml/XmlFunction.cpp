/*
 * Runs each Xml function so that any exception its Run throws leaves Execute only through the
 * script-error rethrow, and reads arguments through checks that throw via Fail. Handle arguments
 * are tested in two steps, since a value's type name and its handle object are separate fields:
 * first the slot's type name, then the class and liveness of the object behind it. Text arguments
 * are checked by type name alone.
 */
#include "library/xml/XmlFunction.h"

#include "helpers/Exception.h"
#include "library/common/ScriptErrors.h"

namespace Larkwheel::Library::Xml {

namespace {

// The handle object behind a value, if it is of the expected class. Tested rather than cast: the
// type name and the handle object of a value are separate fields.
template <typename HandleClass>
HandleClass* HandleOf(const Value& value) {
    return dynamic_cast<HandleClass*>(value.GetHandle());
}

} // namespace

void XmlFunctionBase::Execute() {
    try {
        Run();
    } catch (...) {
        RethrowAsScriptError();
    }
}

void XmlFunctionBase::Fail(std::u16string_view what) const {
    // Builds a message such as "Xml.GetRootNode: invalid input argument 'handle:Xml:XmlNode'."
    // from the function's own namespace and name, and always throws, so a caller's check never
    // falls through.
    throw Helper::Exception(GetNamespace() + u"." + GetName() + u": " + std::u16string(what));
}

template <typename HandleClass>
HandleClass& XmlFunctionBase::CheckedHandleArgument(size_t position, const std::u16string& type) const {
    const Value* argument = GetArgument(position);
    // An empty slot or a wrong type name gets the combined missing-or-invalid message; a matching
    // type name with no live object of the class gets the shorter invalid message.
    if (argument == nullptr || argument->type != type) {
        Fail(u"missing or invalid input argument '" + type + u"'.");
    }
    HandleClass* handle = HandleOf<HandleClass>(*argument);
    if (handle == nullptr || !handle->IsValid()) {
        Fail(u"invalid input argument '" + type + u"'.");
    }
    return *handle;
}

XmlNodeHandleObject& XmlFunctionBase::NodeArgument(size_t position) const {
    return CheckedHandleArgument<XmlNodeHandleObject>(position, kNodeHandleType);
}

XmlDocumentHandleObject& XmlFunctionBase::CheckedDocumentArgument(size_t position) const {
    return CheckedHandleArgument<XmlDocumentHandleObject>(position, kDocumentHandleType);
}

Value& XmlFunctionBase::DocumentValueArgument(size_t position) const {
    Value* argument = GetArgument(position);
    // Document arguments give the same missing message for a wrong slot and, in
    // LiveDocumentArgument, for a dead document, unlike node arguments, which tell the two apart.
    if (argument == nullptr || argument->type != kDocumentHandleType) {
        Fail(u"missing input argument '" + kDocumentHandleType + u"'.");
    }
    return *argument;
}

XmlDocumentHandleObject& XmlFunctionBase::LiveDocumentArgument(size_t position) const {
    XmlDocumentHandleObject* handle = HandleOf<XmlDocumentHandleObject>(DocumentValueArgument(position));
    if (handle == nullptr || !handle->IsValid()) {
        Fail(u"missing input argument '" + kDocumentHandleType + u"'.");
    }
    return *handle;
}

std::u16string XmlFunctionBase::TextArgument(size_t position, std::u16string_view name) const {
    const Value* argument = GetArgument(position);
    if (argument == nullptr || argument->type != TypeNames::String) {
        Fail(u"missing input argument '" + std::u16string(name) + u"'.");
    }
    // The text is returned by value, so the copy outlives the argument slot.
    return argument->GetText();
}

} // namespace Larkwheel::Library::Xml
