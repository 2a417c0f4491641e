#include "helpers/GlobalLocks.h"

// The locks are never destroyed: objects that live in other statics (the program's database
// connections, the helper log) still take them while the process exits, after function-local
// statics built later than they were have already been torn down.

namespace Larkwheel::Helper {
Threading::CriticalSection& LogLock() {
    static auto* lock = new Threading::CriticalSection;
    return *lock;
}
} // namespace Larkwheel::Helper

namespace Larkwheel::Helper::Xml {
Threading::CriticalSection& XmlLock() {
    static auto* lock = new Threading::CriticalSection;
    return *lock;
}
} // namespace Larkwheel::Helper::Xml

namespace Xml {
Threading::CriticalSection& XmlLock() {
    static auto* lock = new Threading::CriticalSection;
    return *lock;
}
} // namespace Xml
