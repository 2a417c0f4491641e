#pragma once

namespace Larkwheel::Library::System {

// Installs the registration of the System family (Run, Restart, WasRestarted, Shutdown) with the
// function registry. Call before the registry's first use.
void InstallSystemFamily();

} // namespace Larkwheel::Library::System
