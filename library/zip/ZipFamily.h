#pragma once

namespace Larkwheel::Library::Zip {

// Installs the registration of the seven Zip functions; the function registry runs it on its first
// use. Call once, before the first parser is built.
void InstallZipFamily();

} // namespace Larkwheel::Library::Zip
