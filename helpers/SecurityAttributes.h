#pragma once

#include "platform/files/OwnerOnlyPermissions.h"

#include <optional>

namespace Security {

// The security given to what this program shares or creates: the running user alone (files and
// kernel objects mode 0600, folders 0700). The named kernel objects apply it themselves and refuse
// objects another account owns; file and folder creation takes it from here.
class SecurityAttributes {
public:
    virtual ~SecurityAttributes() = default;

    // Fills the permissions for the running user.
    void Build();

    // The permissions, or null before Build.
    const Platform::OwnerOnlyPermissions* Get() const { return permissions_ ? &*permissions_ : nullptr; }

private:
    std::optional<Platform::OwnerOnlyPermissions> permissions_;
};

} // namespace Security

namespace Larkwheel::Helper {
// The interpreter's layer gives files and folders the same owner-only security.
using SecurityAttributes = ::Security::SecurityAttributes;
} // namespace Larkwheel::Helper
