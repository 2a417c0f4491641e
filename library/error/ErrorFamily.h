#pragma once

namespace Larkwheel::Library::Error {

// Installs the registration of the Error family (IsError, GetErrorMessage, ClearError) with the
// function registry. Call before the registry's first use.
void InstallErrorFamily();

} // namespace Larkwheel::Library::Error
