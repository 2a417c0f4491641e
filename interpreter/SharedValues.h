#pragma once

#include "interpreter/Value.h"

#include <memory>

namespace Larkwheel {

// The run results' values "true" and "false", one of each for the process: shared values are never
// changed in place, so every comparison of every run can hand out the same two.
const std::shared_ptr<Value>& SharedBoolValue(bool value);
// The "none" value of every group's run result, which reads through to its inner result and is
// never handed on to a variable.
const std::shared_ptr<Value>& SharedNoneValue();

} // namespace Larkwheel
