#include "library/folder/FolderFunctions.h"

#include "helpers/FolderCopy.h"
#include "helpers/FolderDelete.h"
#include "helpers/FolderNesting.h"
#include "helpers/FolderSync.h"
#include "helpers/Folders.h"
#include "helpers/PathText.h"
#include "helpers/TextConversion.h"
#include "library/common/Arguments.h"
#include "platform/files/Files.h"
#include "platform/system/LastError.h"

namespace Larkwheel::Library::Folder {

namespace {

void ClearLastError() {
    Platform::SetLastError(Platform::kErrorSuccess);
}

void RequireFolder(const FunctionTemplate& function, const std::u16string& path) {
    if (!Helper::FolderExists(path)) {
        ThrowFunctionError(function, u"argument 1 is not a folder.");
    }
}

// A path that ends in a "." or ".." entry (as Folder.FindFiles lists them) names the folder above
// the entry or the one above that: deleting, moving or renaming through it, or making it a
// synchronisation's destination, would act on a folder the script never named. A bare "." or ".."
// is refused where a folder goes away (the current folder, its parent); a synchronisation into
// them, written as such, stays allowed.
void RefuseDotEntry(const FunctionTemplate& function, const std::u16string& path, bool bareToo) {
    Helper::DotEnding ending = Helper::GetDotEnding(path);
    if (ending == Helper::DotEnding::BelowFolder || (bareToo && ending == Helper::DotEnding::Bare)) {
        ThrowFunctionError(function, u"Path '" + path + u"' ends in '.' or '..': name the folder itself.");
    }
}

// The checks of a tree copy, in order: the source must be a folder, the destination must be
// neither the source (the same folder, however spelled; names differing in letter case are other
// folders here) nor inside it; a synchronisation, which deletes in its destination, must not have its source
// inside the destination either. Copying into the own tree would nest copies until the disk is full.
void CheckTreeCopy(const FunctionTemplate& function, const std::u16string& source,
                   const std::u16string& destination, bool deletesInDestination) {
    if (!Helper::FolderExists(source)) {
        ThrowFunctionError(function, u"SourceFolderPath is not a folder.");
    }
    Helper::FolderRelation destinationToSource = Helper::RelationOf(destination, source);
    if (destinationToSource == Helper::FolderRelation::Same) {
        ThrowFunctionError(function, u"DestFolderPath must not equals to SourceFolderPath.");
    }
    if (destinationToSource == Helper::FolderRelation::Inside) {
        ThrowFunctionError(function, u"DestFolderPath must not lie inside SourceFolderPath.");
    }
    if (deletesInDestination && Helper::RelationOf(source, destination) == Helper::FolderRelation::Inside) {
        ThrowFunctionError(function, u"SourceFolderPath must not lie inside DestFolderPath.");
    }
}

// The items that failed, each followed by a line break, become the script's error in one piece;
// the invoke wrapper adds nothing of its own then.
void ReportFailures(FunctionTemplate& function, const Helper::FailureList& failures) {
    if (failures.empty() || function.errorObject == nullptr) {
        return;
    }
    std::u16string text;
    for (const std::u16string& failure : failures) {
        text += failure + u"\r\n";
    }
    function.errorObject->Set(std::move(text));
}

// Moves the folder; the answer is whether it moved, and a move leaves no stale code behind.
void MoveFolder(FunctionTemplate& function, const std::u16string& source, const std::u16string& destination) {
    bool moved = Platform::MoveFile(Helper::WideToUtf8(source), Helper::WideToUtf8(destination));
    if (moved) {
        ClearLastError();
    }
    function.SetBoolResult(moved);
}

using TreeOperation = bool (*)(const std::u16string&, const std::u16string&, bool, Helper::FailureList&);

void RunTreeCopy(FunctionTemplate& function, TreeOperation operation, bool deletesInDestination) {
    std::u16string source = RequiredText(function, 1);
    std::u16string destination = RequiredText(function, 2);
    if (deletesInDestination) {
        RefuseDotEntry(function, destination, false);
    }
    CheckTreeCopy(function, source, destination, deletesInDestination);
    Helper::FailureList failures;
    bool result = operation(source, destination, OptionalFlag(function, 3), failures);
    ReportFailures(function, failures);
    function.SetBoolResult(result);
}

} // namespace

void FindFiles::Execute() {
    std::u16string path = RequiredText(*this, 1);
    std::u16string pattern = RequiredText(*this, 2);
    SetResult(Value::CreateStringArray(Helper::FindFiles(path, pattern)));
}

void ListFiles::Execute() {
    SetResult(Value::CreateStringArray(Helper::ListFiles(RequiredText(*this, 1))));
}

void ListFolders::Execute() {
    SetResult(Value::CreateStringArray(Helper::ListFolders(RequiredText(*this, 1))));
}

void Exists::Execute() {
    // A false answer leaves the search's error code, which the script then sees as its error.
    SetBoolResult(Helper::FolderExists(RequiredText(*this, 1)));
}

void Create::Execute() {
    bool created = Helper::CreateFolder(RequiredText(*this, 1), securityFlag);
    if (created) {
        ClearLastError(); // the searches for the missing parents left their codes
    }
    SetBoolResult(created);
}

void Copy::Execute() {
    RunTreeCopy(*this, &Helper::CopyFolder, false);
}

void Sync::Execute() {
    RunTreeCopy(*this, &Helper::SyncFolder, true);
}

void Rename::Execute() {
    std::u16string source = RequiredText(*this, 1);
    std::u16string newName = RequiredText(*this, 2);
    RefuseDotEntry(*this, source, true);
    RequireFolder(*this, source);
    // The new name stays in the folder's parent: a "/" or a dot entry would move it elsewhere.
    if (!Helper::IsSingleName(newName)) {
        ThrowFunctionError(*this, u"NewFolderName '" + newName +
                                      u"' must be a single name, without '/' and other "
                                      u"than '.' and '..'.");
    }
    MoveFolder(*this, source, Helper::AddTrailingBackslash(Helper::GetParentFolder(source)) + newName);
}

void Move::Execute() {
    std::u16string source = RequiredText(*this, 1);
    std::u16string destination = RequiredText(*this, 2);
    RefuseDotEntry(*this, source, true);
    RequireFolder(*this, source);
    // The parent usually exists, and its creation then fails; only the move's result counts. A move
    // into the folder's own tree fails, and must not leave new folders in it behind.
    if (Helper::RelationOf(destination, source) == Helper::FolderRelation::Apart) {
        Helper::CreateFolder(Helper::GetParentFolder(destination), securityFlag);
    }
    MoveFolder(*this, source, destination);
}

void Delete::Execute() {
    std::u16string folder = RequiredText(*this, 1);
    RefuseDotEntry(*this, folder, true);
    RequireFolder(*this, folder);
    Helper::FailureList failures;
    bool result = Helper::DeleteFolder(folder, OptionalFlag(*this, 2), failures);
    ReportFailures(*this, failures);
    SetBoolResult(result);
}

} // namespace Larkwheel::Library::Folder
