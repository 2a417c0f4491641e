#pragma once

#include <string>
#include <sys/stat.h>

namespace Platform {

// Of the permission bits `bits` (group's and others' bits of one kind: S_IWGRP | S_IWOTH, say) that
// the entry stat described has, those that let an account besides its owner in: the group's count
// only when the group is not the owner's alone (GroupIsOwnersAlone). Zero when they let no one in.
mode_t OthersPermission(const struct stat& info, mode_t bits);

// Who the bits `permission` (an answer of OthersPermission) let in, with the mode, as words that
// follow "by": "others (mode 0602)", "the group 'staff', not the owner's alone (mode 0664)", or
// both joined by "and". With `path` given, the chmod that takes the bits away from it is named too:
// "others (mode 0777; to mend it: chmod o-w '/srv/shared')".
std::string OthersPermissionText(const struct stat& info, mode_t permission, const std::string& path = {});

} // namespace Platform
