#pragma once

namespace Larkwheel::Library::Folder {

// Installs the registration of the ten Folder functions; the function registry runs it on its
// first use. Call once, before the first parser is built.
void InstallFolderFamily();

} // namespace Larkwheel::Library::Folder
