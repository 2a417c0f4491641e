#pragma once

namespace Larkwheel::Library::Xml {

// Installs the registration of the fifteen Xml functions; the function registry runs it on its first
// use. Call once, before the first parser is built.
void InstallXmlFamily();

} // namespace Larkwheel::Library::Xml
