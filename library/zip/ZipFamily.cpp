/*
 * Registers the Zip functions lazily: InstallZipFamily hands RegisterFunctions to the registry
 * under the Zip family, and the registry calls it later.
 */
#include "library/zip/ZipFamily.h"

#include "interpreter/BuiltinRegistration.h"
#include "interpreter/FunctionRegistry.h"
#include "library/zip/ZipFunctions.h"

namespace Larkwheel::Library::Zip {

namespace {

void RegisterFunctions() {
    FunctionTemplateInstance<CompressSingleFile>();
    FunctionTemplateInstance<CompressSingleFolder>();
    FunctionTemplateInstance<CreateZipArchive>();
    FunctionTemplateInstance<FinalizeZipArchive>();
    FunctionTemplateInstance<AddFileToZipArchive>();
    FunctionTemplateInstance<AddFolderToZipArchive>();
    FunctionTemplateInstance<Decompress>();
}

} // namespace

void InstallZipFamily() {
    // Passes the function itself, not its result, so nothing registers until the registry runs it.
    InstallFunctionRegistration(FunctionFamily::Zip, &RegisterFunctions);
}

} // namespace Larkwheel::Library::Zip
