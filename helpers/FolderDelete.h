#pragma once

#include "helpers/FolderTreeWalk.h"

#include <string>

namespace Larkwheel::Helper {

// Deletes a folder tree depth first: the sub-folders, then the files, then the folder itself. Each
// item that cannot be deleted (a read-only file or folder, a file held by a writer) adds one
// "Deleting of" entry to `failures` and stays, with the folders above it; the walk goes on unless
// cancelOnFirstError is set, which ends it at the first failure with false. A link is never
// followed: a link inside the tree is deleted itself, and so is a folder path that is a link.
// True when the folder itself was removed, or else when anything inside it was. A walk without
// failures leaves the last error 0. Never throws.
bool DeleteFolder(const std::u16string& folder, bool cancelOnFirstError, FailureList& failures);

// The same as one step of a walk that is already under way.
bool DeleteFolderTree(FolderTreeWalk& walk, const std::u16string& folder);

} // namespace Larkwheel::Helper
