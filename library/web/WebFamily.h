#pragma once

namespace Larkwheel::Library::Web {

// Installs the registration of Web.GetPage; the function registry runs it on its first use. Call
// once, before the first parser is built.
void InstallWebFamily();

} // namespace Larkwheel::Library::Web
