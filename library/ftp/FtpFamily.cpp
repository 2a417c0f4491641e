/*
 * Registers the Ftp function family with the interpreter. Installing hands the registry a
 * callback, and when the registry first runs it, the callback instantiates one function template
 * for each of the seven Ftp functions.
 */
#include "library/ftp/FtpFamily.h"

#include "interpreter/BuiltinRegistration.h"
#include "interpreter/FunctionRegistry.h"
#include "library/ftp/FtpFunctions.h"

namespace Larkwheel::Library::Ftp {

namespace {

void RegisterFunctions() {
    FunctionTemplateInstance<CreateFtpClient>();
    FunctionTemplateInstance<DestroyFtpClient>();
    FunctionTemplateInstance<List>();
    FunctionTemplateInstance<IsDirectory>();
    FunctionTemplateInstance<CreateFtpDirectory>();
    FunctionTemplateInstance<Download>();
    FunctionTemplateInstance<Upload>();
}

} // namespace

void InstallFtpFamily() {
    // Only the callback is installed here; the function templates are not created until the
    // registry runs it.
    InstallFunctionRegistration(FunctionFamily::Ftp, &RegisterFunctions);
}

} // namespace Larkwheel::Library::Ftp
