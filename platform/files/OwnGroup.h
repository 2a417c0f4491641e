#pragma once

#include <string>
#include <sys/types.h>

namespace Platform {

// Whether the group is the account `owner`'s alone: the owner belongs to it (as its primary group
// or on its member list), no other account has it as its primary group and its member list names no
// one else. Debian gives each user such a group and a umask of 002, which makes what the user
// creates writable by that group; that permission lets no one else in, so it counts as the owner's
// own, as Debian's ssh counts it. A group without members is not one: set-group-id programs run as
// such groups. Every entry of the group database with that number counts (groupadd -o gives one
// number to several groups): another account listed in any of them lets that account in. False too
// when the group or the owner cannot be looked up.
bool GroupIsOwnersAlone(gid_t group, uid_t owner);

// The group's name, or its number when it has none.
std::string GroupName(gid_t group);

} // namespace Platform
