#pragma once

namespace Larkwheel::Library {

// Installs the registration routines of every built-in function family. Programs that run
// scripts call it once, before their first parser is built; the registries then register the
// families in their fixed order on first use. Calling it again changes nothing.
void InstallAllFamilies();

} // namespace Larkwheel::Library
