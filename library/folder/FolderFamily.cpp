/*
 * Registers the ten Folder functions: InstallFolderFamily hands RegisterFunctions to
 * InstallFunctionRegistration under FunctionFamily::Folder.
 */
#include "library/folder/FolderFamily.h"

#include "interpreter/BuiltinRegistration.h"
#include "interpreter/FunctionRegistry.h"
#include "library/folder/FolderFunctions.h"

namespace Larkwheel::Library::Folder {

namespace {

// Copy, Rename, Move, Delete and Exists share names with File functions, which keep their own
// keys.
void RegisterFunctions() {
    FunctionTemplateInstance<FindFiles>();
    FunctionTemplateInstance<ListFiles>();
    FunctionTemplateInstance<ListFolders>();
    FunctionTemplateInstance<Exists>();
    FunctionTemplateInstance<Create>();
    FunctionTemplateInstance<Copy>();
    FunctionTemplateInstance<Sync>();
    FunctionTemplateInstance<Rename>();
    FunctionTemplateInstance<Move>();
    FunctionTemplateInstance<Delete>();
}

} // namespace

void InstallFolderFamily() {
    InstallFunctionRegistration(FunctionFamily::Folder, &RegisterFunctions);
}

} // namespace Larkwheel::Library::Folder
