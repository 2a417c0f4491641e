#pragma once

namespace Larkwheel::Library::File {

// Installs the registration of the thirteen File functions; the function registry runs it on its
// first use. Call once, before the first parser is built.
void InstallFileFamily();

} // namespace Larkwheel::Library::File
