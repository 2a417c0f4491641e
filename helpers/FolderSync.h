#pragma once

#include "helpers/FolderTreeWalk.h"

#include <string>

namespace Larkwheel::Helper {

// Makes `destination` mirror the tree of `source`, depth first, in one direction:
// - in a destination that existed before the call, every folder and file that no source entry
//   matches is deleted (FolderDelete.h), at every depth;
// - every source file whose write time (whole seconds) differs from its target's, or that is a
//   link where its target is none or the other way round, is copied, keeping its times (a missing
//   target counts as time 0), so a second run copies nothing; equal times copy nothing whatever
//   the sizes.
// An entry matches the destination entry of its own name or, failing that, one whose name differs
// only in letter case (or else in surrounding blanks and tabs) and that no source entry names
// exactly; that entry keeps its name and is overwritten, as on a file system that ignores case.
// Links are copied and deleted as links, never followed, in the source and in the destination
// alike. Failures add entries to `failures` as CopyFolder and
// DeleteFolder do; cancelOnFirstError ends the walk at the first with false. True when anything was
// copied or deleted. A walk without failures leaves the last error 0. Never throws. The caller
// keeps each folder out of the other.
bool SyncFolder(const std::u16string& source, const std::u16string& destination, bool cancelOnFirstError,
                FailureList& failures);

} // namespace Larkwheel::Helper
