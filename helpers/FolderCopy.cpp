/*
 * Copies a folder tree recursively through a FolderTreeWalk, which performs each create, link
 * clear and copy and records its failures. The recursion decides only the order and when to stop.
 * The top call strips final separators from the destination and lets Finish turn the outcome into
 * the result.
 */
#include "helpers/FolderCopy.h"

#include "helpers/Folders.h"
#include "helpers/PathText.h"

namespace Larkwheel::Helper {

namespace {

// Returns true only when at least one file was copied somewhere at or below this level.
bool CopyFolderTree(FolderTreeWalk& walk, const std::u16string& source, const std::u16string& destination) {
    if (!FolderExists(destination) && !walk.CreateDestination(destination)) {
        return false; // nothing can be copied into a folder that is not there
    }
    bool copied = false;
    // Each level is listed before anything is copied into the destination.
    for (const std::u16string& subFolder : ListFolders(source)) {
        std::u16string target = PathInFolder(destination, GetPathTail(subFolder));
        // ClearLinkAt runs before descending, so a link at the target is replaced rather than
        // copied through. A false from either call skips this sub-folder, and MustStop decides
        // whether the whole walk ends.
        if (walk.ClearLinkAt(target) && CopyFolderTree(walk, subFolder, target)) {
            copied = true;
        } else if (walk.MustStop()) {
            return false;
        }
    }
    for (const std::u16string& file : ListFiles(source)) {
        if (walk.CopyItem(file, PathInFolder(destination, GetPathTail(file)))) {
            copied = true;
        } else if (walk.MustStop()) {
            return false;
        }
    }
    return copied;
}

} // namespace

bool CopyFolder(const std::u16string& source, const std::u16string& destination, bool cancelOnFirstError,
                FailureList& failures) {
    FolderTreeWalk walk(cancelOnFirstError, failures);
    return walk.Finish(CopyFolderTree(walk, source, WithoutFinalSeparators(destination)));
}

} // namespace Larkwheel::Helper
