#pragma once

#include <string>

namespace Platform {

// Why the file at the absolute `path` could hold code another account put there, as words that
// follow the path in a sentence ("belongs to another user (uid 1001)"); empty when only this user and
// root can change what lies there. The path is walked as the loader would walk it: every folder on
// the way must belong to this user or root and be writable by no one else unless it is sticky
// (where no one may rename or remove another's entries), every link met must belong to this user or
// root, and the file itself must be a regular file of this user or root that neither group nor
// others may write. What a group may write counts as its owner's own when the group is the owner's
// alone (GroupIsOwnersAlone). A fault in the mode names who may write and the chmod that mends it.
// A program loads code only from such a file, as ssh reads its keys.
std::string ForeignCodeFault(const std::string& path);

} // namespace Platform
