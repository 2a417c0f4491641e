#pragma once

#include <cstdint>

namespace Platform {

// What this program creates for its user alone: kernel objects and files readable and writable by
// the owner only, folders usable by the owner only. Objects another account owns are refused.
struct OwnerOnlyPermissions {
    uint32_t ownerUid;
    uint32_t fileMode;
    uint32_t folderMode;
};

// The permissions for the effective user of this process.
OwnerOnlyPermissions CurrentUserOnly();

} // namespace Platform
