#pragma once

namespace Larkwheel::Library::Email {

// Installs the registration of the five Email functions and the five EmailMessage properties; the
// registries run it on their first use. Call once, before the first parser is built.
void InstallEmailFamily();

} // namespace Larkwheel::Library::Email
