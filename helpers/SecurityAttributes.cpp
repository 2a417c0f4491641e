/*
 * Build fills the owner-only permissions for the running user; Get answers null until then.
 */
#include "helpers/SecurityAttributes.h"

namespace Security {

void SecurityAttributes::Build() {
    permissions_ = Platform::CurrentUserOnly();
}

} // namespace Security
