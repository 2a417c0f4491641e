/*
 * Registers the thirteen File functions with the function registry. InstallFileFamily does not
 * register anything itself: it hands RegisterFunctions to InstallFunctionRegistration under
 * FunctionFamily::File, and running that function creates one template instance of each text and
 * item function.
 */
#include "library/file/FileFamily.h"

#include "interpreter/BuiltinRegistration.h"
#include "interpreter/FunctionRegistry.h"
#include "library/file/FileItemFunctions.h"
#include "library/file/FileTextFunctions.h"

namespace Larkwheel::Library::File {

namespace {

// Copy, Rename, Move, Delete and Exists come from FileFunctionWithKey, whose keys end in "1", so
// they can be registered beside the Folder functions of the same names.
void RegisterFunctions() {
    FunctionTemplateInstance<ReadAnsi>();
    FunctionTemplateInstance<WriteAnsi>();
    FunctionTemplateInstance<AppendAnsi>();
    FunctionTemplateInstance<ReadUTF8>();
    FunctionTemplateInstance<WriteUTF8>();
    FunctionTemplateInstance<AppendUTF8>();
    FunctionTemplateInstance<Copy>();
    FunctionTemplateInstance<Rename>();
    FunctionTemplateInstance<Move>();
    FunctionTemplateInstance<Delete>();
    FunctionTemplateInstance<GetFileSize>();
    FunctionTemplateInstance<GetLastModifiedTime>();
    FunctionTemplateInstance<Exists>();
}

} // namespace

void InstallFileFamily() {
    InstallFunctionRegistration(FunctionFamily::File, &RegisterFunctions);
}

} // namespace Larkwheel::Library::File
