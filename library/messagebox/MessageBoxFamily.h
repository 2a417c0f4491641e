#pragma once

namespace Larkwheel::Library::MessageBoxW {

// Installs the registration of the MessageBox family (ShowInfo, ShowError, ShowWarning,
// ShowQuestion) with the function registry. Call before the registry's first use.
void InstallMessageBoxFamily();

} // namespace Larkwheel::Library::MessageBoxW
