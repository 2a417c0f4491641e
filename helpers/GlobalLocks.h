#pragma once

#include "helpers/HelperLocks.h"
#include "helpers/Threading.h"

// The process-wide locks of the helper layers, built on first use and freed at exit.
namespace Larkwheel::Helper {
// Held while an entry is appended to the helper log.
Threading::CriticalSection& LogLock();
} // namespace Larkwheel::Helper

namespace Larkwheel::Helper::Xml {
// Held around Xerces start-up and shut-down and the numbering of appended nodes.
Threading::CriticalSection& XmlLock();
} // namespace Larkwheel::Helper::Xml

namespace Xml {
// As above for the global-namespace layer; also held around its parses.
Threading::CriticalSection& XmlLock();
} // namespace Xml
