#pragma once

namespace Larkwheel::Library::Handle {

// Installs the registration of the Handle family (Handle.IsValid) with the function registry.
// Call before the registry's first use.
void InstallHandleFamily();

} // namespace Larkwheel::Library::Handle
