/*
 * Installs a callback that registers Web.GetPage under the Web family; registering happens only
 * when the registry runs it.
 */
#include "library/web/WebFamily.h"

#include "interpreter/BuiltinRegistration.h"
#include "interpreter/FunctionRegistry.h"
#include "library/web/WebFunctions.h"

namespace Larkwheel::Library::Web {

namespace {

void RegisterFunctions() {
    FunctionTemplateInstance<GetPage>();
}

} // namespace

void InstallWebFamily() {
    InstallFunctionRegistration(FunctionFamily::Web, &RegisterFunctions);
}

} // namespace Larkwheel::Library::Web
