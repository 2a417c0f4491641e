/*
 * Runs the single-item steps of a folder-tree walk and small path helpers. Each step converts its
 * UTF-16 paths to UTF-8 for the platform call and returns that call's result. On failure it
 * appends the item's message and the system's text of the error to the caller's list. Finish ends
 * the operation.
 */
#include "helpers/FolderTreeWalk.h"

#include "helpers/ErrorText.h"
#include "helpers/Folders.h"
#include "helpers/PathText.h"
#include "helpers/TextConversion.h"
#include "platform/files/FileCopy.h"
#include "platform/files/FileDelete.h"
#include "platform/files/ItemAttributes.h"
#include "platform/system/LastError.h"

namespace Larkwheel::Helper {

void FolderTreeWalk::Record(std::u16string message) {
    failures_.push_back(std::move(message) + GetLastErrorText());
}

bool FolderTreeWalk::CreateDestination(const std::u16string& folder) {
    if (CreateFolder(folder)) {
        return true;
    }
    Record(u"Create of '" + folder + u"' failed: ");
    return false;
}

bool FolderTreeWalk::CopyItem(const std::u16string& source, const std::u16string& target) {
    if (Platform::CopyFile(WideToUtf8(source), WideToUtf8(target), Platform::ExistingTarget::Replace,
                           Platform::SourceLink::CopyAsLink)) {
        return true;
    }
    Record(u"Copying of '" + source + u"' to '" + target + u"' failed: ");
    return false;
}

bool FolderTreeWalk::DeleteItem(const std::u16string& path) {
    if (Platform::DeleteFile(WideToUtf8(path))) {
        return true;
    }
    Record(u"Deleting of '" + path + u"' failed: ");
    return false;
}

bool FolderTreeWalk::RemoveFolder(const std::u16string& folder) {
    if (Platform::RemoveDirectory(WideToUtf8(folder))) {
        return true;
    }
    Record(u"Deleting of '" + folder + u"' failed: ");
    return false;
}

bool FolderTreeWalk::ClearLinkAt(const std::u16string& folder) {
    // True when the path is no link, or when its attributes cannot be read. Otherwise the link's
    // deletion decides the result, and a failed deletion is recorded.
    return !IsLink(folder) || DeleteItem(folder);
}

bool FolderTreeWalk::Finish(bool result) const {
    // HasFailures counts only the entries added since construction, so failures that earlier walks
    // left in a shared list do not keep the last error.
    if (!HasFailures()) {
        Platform::SetLastError(Platform::kErrorSuccess);
    }
    return result;
}

std::u16string PathInFolder(const std::u16string& folder, const std::u16string& name) {
    return AddTrailingBackslash(folder) + name;
}

std::u16string WithoutFinalSeparators(const std::u16string& folder) {
    std::u16string path = folder;
    // Requiring size() > 1 keeps a lone separator, so the root is never emptied. A folder ending
    // in two separators loses both.
    while (path.size() > 1 && path.back() == kPathSeparator) {
        path.pop_back();
    }
    return path;
}

bool IsLink(const std::u16string& path) {
    Platform::ItemAttributes attributes;
    return Platform::GetItemAttributes(WideToUtf8(path), attributes) &&
           attributes.kind == Platform::ItemKind::Link;
}

} // namespace Larkwheel::Helper
