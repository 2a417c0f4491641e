#pragma once

namespace Larkwheel::Library::DateTime {

// Installs the registration of the DateTime family (GetCurrentDateTime and the seven field getters)
// with the function registry. Call before the registry's first use.
void InstallDateTimeFamily();

} // namespace Larkwheel::Library::DateTime
