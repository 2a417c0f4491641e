#pragma once

#include "helpers/HelperLocks.h"

#include <vector>

namespace Larkwheel {

class Token;

// The process-wide token prototypes in match order: the thirty fixed kinds, one per registered
// built-in function and one per registered property. Guarded by TokenPrototypeLock.
std::vector<Token*>& TokenPrototypeList();
Helper::Threading::CriticalSection& TokenPrototypeLock();

// Fills the list once per process (a no-op while it is filled); reading the registries for it
// registers the built-in functions and properties on their first use.
void RegisterTokenPrototypes();
// Deletes the prototypes; the next parser built registers them again.
void FreeTokenPrototypes();

} // namespace Larkwheel
