/*
 * Deletes a tree bottom-up through a FolderTreeWalk, which removes each item and records its
 * failures. The recursion tracks whether anything went and honours MustStop after each failure.
 */
#include "helpers/FolderDelete.h"

#include "helpers/Folders.h"

namespace Larkwheel::Helper {

bool DeleteFolderTree(FolderTreeWalk& walk, const std::u16string& folder) {
    // The link test comes first, so a linked folder is removed as one item and its target is never
    // listed.
    if (IsLink(folder)) {
        return walk.RemoveFolder(folder); // the link is the item: what it points to is outside the tree
    }
    bool anything = false;
    for (const std::u16string& subFolder : ListFolders(folder)) {
        if (DeleteFolderTree(walk, subFolder)) {
            anything = true;
        } else if (walk.MustStop()) {
            return false;
        }
    }
    for (const std::u16string& file : ListFiles(folder)) {
        if (walk.DeleteItem(file)) {
            anything = true;
        } else if (walk.MustStop()) {
            return false;
        }
    }
    // Removing the folder itself answers true even when nothing inside counted.
    if (walk.RemoveFolder(folder)) {
        return true;
    }
    // When the folder stays, partial success still counts: one file deleted and one held open
    // gives true unless the walk must stop.
    return walk.MustStop() ? false : anything;
}

bool DeleteFolder(const std::u16string& folder, bool cancelOnFirstError, FailureList& failures) {
    FolderTreeWalk walk(cancelOnFirstError, failures);
    return walk.Finish(DeleteFolderTree(walk, WithoutFinalSeparators(folder)));
}

} // namespace Larkwheel::Helper
