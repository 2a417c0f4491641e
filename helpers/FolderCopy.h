#pragma once

#include "helpers/FolderTreeWalk.h"

#include <string>

namespace Larkwheel::Helper {

// Copies the tree of `source` into `destination`, which is created (with the folders above it)
// when missing: depth first, the sub-folders of a level before its files, existing files
// overwritten. Copies keep their source's write times; links inside the tree are copied as links,
// never followed, and a link in the destination where a folder or file is copied is replaced,
// never written through. Each item that fails adds one entry to `failures` ("Create of" a folder,
// "Copying of" a file, "Deleting of" such a link); the walk goes on unless cancelOnFirstError is
// set, which ends it at the first failure with false. A destination that cannot be created ends
// the copy of that level whatever the flag. True when at least one file was copied (empty folders
// do not count). A walk without failures leaves the last error 0. Never throws. The caller keeps
// the destination out of the source.
bool CopyFolder(const std::u16string& source, const std::u16string& destination, bool cancelOnFirstError,
                FailureList& failures);

} // namespace Larkwheel::Helper
