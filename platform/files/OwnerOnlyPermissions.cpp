/*
 * Builds the effective user's permissions: files 0600, folders 0700.
 */
#include "platform/files/OwnerOnlyPermissions.h"

#include <unistd.h>

namespace Platform {

OwnerOnlyPermissions CurrentUserOnly() {
    return {static_cast<uint32_t>(geteuid()), 0600, 0700};
}

} // namespace Platform
