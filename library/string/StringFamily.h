#pragma once

namespace Larkwheel::Library::String {

// Installs the registration of the String family (Contains, Find, Trim, Replace, ToLower, ToUpper,
// Length, Split, InsertAt, RemoveAt, GetAt) with the function registry. Call before the registry's
// first use.
void InstallStringFamily();

} // namespace Larkwheel::Library::String
