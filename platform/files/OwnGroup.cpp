#include "platform/files/OwnGroup.h"

#include <cerrno>
#include <grp.h>
#include <mutex>
#include <pwd.h>
#include <vector>

namespace Platform {

namespace {

// Room for one entry of the user or group database; doubled while a lookup answers ERANGE.
constexpr size_t kFirstEntryBytes = 4096;
constexpr size_t kMostEntryBytes = size_t(1) << 24;

// Looks one entry up with `lookup`(entry, buffer, size, result), which answers as getgrgid_r does;
// false when there is no such entry or it cannot be read.
template <typename Entry, typename Lookup>
bool LookUp(Entry& entry, std::vector<char>& buffer, Lookup lookup) {
    for (buffer.resize(kFirstEntryBytes); buffer.size() <= kMostEntryBytes;
         buffer.resize(buffer.size() * 2)) {
        Entry* result = nullptr;
        const int error = lookup(&entry, buffer.data(), buffer.size(), &result);
        if (error != ERANGE) {
            return error == 0 && result != nullptr;
        }
    }
    return false;
}

// Whether the account named `name` is `owner` (an account may have more than one name).
bool NamesTheOwner(const char* name, uid_t owner) {
    passwd account{};
    std::vector<char> buffer;
    return LookUp(account, buffer,
                  [name](passwd* entry, char* data, size_t size, passwd** result) {
                      return getpwnam_r(name, entry, data, size, result);
                  }) &&
           account.pw_uid == owner;
}

// The accounts that have the group as their primary group: whether any is another than `owner`
// (also when the user database cannot be read to its end), and whether the owner is one.
struct PrimaryMembers {
    bool another = false;
    bool owner = false;
};

PrimaryMembers PrimaryMembersOf(gid_t group, uid_t owner) {
    // setpwent and endpwent keep one place in the database for the whole process: one walk at a time.
    static std::mutex walking;
    std::lock_guard<std::mutex> lock(walking);
    PrimaryMembers members;
    passwd entry{};
    std::vector<char> buffer(kFirstEntryBytes);
    setpwent();
    for (;;) {
        passwd* result = nullptr;
        const int error = getpwent_r(&entry, buffer.data(), buffer.size(), &result);
        if (error == ERANGE && buffer.size() < kMostEntryBytes) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || result == nullptr) {
            // ENOENT marks the end of the database; any other error leaves the rest unknown.
            members.another = members.another || (error != 0 && error != ENOENT);
            break;
        }
        if (entry.pw_gid == group) {
            (entry.pw_uid == owner ? members.owner : members.another) = true;
        }
    }
    endpwent();
    return members;
}

bool FindGroup(gid_t group, struct group& entry, std::vector<char>& buffer) {
    return LookUp(entry, buffer,
                  [group](struct group* found, char* data, size_t size, struct group** result) {
                      return getgrgid_r(group, found, data, size, result);
                  });
}

// The accounts the member lists of the group name, over every entry of the group database with its
// number (groupadd -o gives one number to several groups, and each entry lets its members in):
// whether there is such an entry, whether the owner is listed, and whether another account is
// (also when the database cannot be read to its end).
struct ListedMembers {
    bool found = false;
    bool owner = false;
    bool another = false;
};

ListedMembers ListedMembersOf(gid_t group, uid_t owner) {
    // setgrent and endgrent keep one place in the database for the whole process: one walk at a time.
    static std::mutex walking;
    std::lock_guard<std::mutex> lock(walking);
    ListedMembers members;
    struct group entry {};
    std::vector<char> buffer(kFirstEntryBytes);
    setgrent();
    for (;;) {
        struct group* result = nullptr;
        const int error = getgrent_r(&entry, buffer.data(), buffer.size(), &result);
        if (error == ERANGE && buffer.size() < kMostEntryBytes) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || result == nullptr) {
            members.another = members.another || (error != 0 && error != ENOENT);
            break;
        }
        if (entry.gr_gid != group) {
            continue;
        }
        members.found = true;
        for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member) {
            (NamesTheOwner(*member, owner) ? members.owner : members.another) = true;
        }
    }
    endgrent();
    return members;
}

} // namespace

bool GroupIsOwnersAlone(gid_t group, uid_t owner) {
    const ListedMembers listed = ListedMembersOf(group, owner);
    if (!listed.found || listed.another) {
        return false;
    }
    const PrimaryMembers primary = PrimaryMembersOf(group, owner);
    return !primary.another && (listed.owner || primary.owner);
}

std::string GroupName(gid_t group) {
    struct group entry {};
    std::vector<char> buffer;
    return FindGroup(group, entry, buffer) ? entry.gr_name : std::to_string(group);
}

} // namespace Platform
