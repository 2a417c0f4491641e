#pragma once

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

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

// Why another account could put a program into the absolute `folder`, in which programs are looked
// for by name (PATH), as words that follow the folder in a sentence; empty when it cannot. Every
// folder on the way is examined as ForeignCodeFault examines them, and the folder itself must
// belong to this user or root and be writable by no one else, sticky or not: there anyone may add
// a name.
std::string ForeignProgramFolderFault(const std::string& folder);

// What the walk of ForeignCodeFault found: the fault (empty when there is none) and, when there is
// none, the file it ended on: its path with every link on the way resolved, and its identity, by
// which an open descriptor is told to be that very file.
struct ForeignCodeWalk {
    std::string fault;
    std::string resolved;
    dev_t device = 0;
    ino_t number = 0;
    int systemError = 0; // errno of a step that could not be taken, 0 otherwise
};
ForeignCodeWalk WalkToCode(const std::string& path);

// Why the file an open descriptor stands for could hold code another account put there, as
// ForeignCodeFault judges the file itself (a regular file of this user or root that neither group
// nor others may write); `path` names it in a chmod that mends a mode.
std::string ForeignFileFault(const std::string& path, const struct stat& info);

} // namespace Platform
