#pragma once

namespace Vantrell {

// Installs the registration of every built-in function family, before the first parser is built.
void InstallLibraryFamilies();

} // namespace Vantrell
