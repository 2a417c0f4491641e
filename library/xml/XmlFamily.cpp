/*
 * Hands the function registry a callback, filed under the Xml family, that registers the fifteen
 * Xml function classes; installing only stores the callback.
 */
#include "library/xml/XmlFamily.h"

#include "interpreter/BuiltinRegistration.h"
#include "interpreter/FunctionRegistry.h"
#include "library/xml/XmlFunctions.h"

namespace Larkwheel::Library::Xml {

namespace {

void RegisterFunctions() {
    FunctionTemplateInstance<CreateXmlDocument>();
    FunctionTemplateInstance<OpenXmlDocument>();
    FunctionTemplateInstance<DestroyXmlDocument>();
    FunctionTemplateInstance<GetRootNode>();
    FunctionTemplateInstance<SelectSingleNode>();
    FunctionTemplateInstance<SelectNodes>();
    FunctionTemplateInstance<AddChildNode>();
    FunctionTemplateInstance<SetInnerText>();
    FunctionTemplateInstance<GetInnerText>();
    FunctionTemplateInstance<SetAttribute>();
    FunctionTemplateInstance<GetAttribute>();
    FunctionTemplateInstance<ExtractXml>();
    FunctionTemplateInstance<SaveXml>();
    FunctionTemplateInstance<RemoveNode>();
    FunctionTemplateInstance<RemoveAttribute>();
}

} // namespace

void InstallXmlFamily() {
    // The function itself is passed, not called, so none of the fifteen registrations runs until
    // the registry invokes it.
    InstallFunctionRegistration(FunctionFamily::Xml, &RegisterFunctions);
}

} // namespace Larkwheel::Library::Xml
